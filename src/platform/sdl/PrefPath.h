#pragma once

#include <string>

namespace mikiri {

// SDL's per-user data directory for the game ("~/.local/share/mikiri/mikiri/" on Linux),
// created if missing; empty when SDL cannot tell.
std::string DefaultDataDir();

}  // namespace mikiri
