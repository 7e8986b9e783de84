#pragma once

#include <vector>

#include "platform/KeyBindings.h"

namespace mikiri {

// The keys of each scene, by the names of the scene's on-screen buttons. A scene's builder
// puts its table on one of its objects (a KeyBindings component); a new scene adds its
// table here.

// The battle: the steps, the jump, the attack, the four skills, the pause and the talks.
const std::vector<KeyBinding>& BattleKeys();

}  // namespace mikiri
