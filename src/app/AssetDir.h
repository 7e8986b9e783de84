#pragma once

#include <string>

namespace mikiri {

// Where the running program finds its asset tree (art, sounds, a shipped font), looked for at
// run time: "assets" beside the program (a game unpacked into one folder), then
// "../share/mikiri/assets" from it (an installed game), then the source tree the program was
// built from. The first that is a directory; the last when none is, so that what fails to
// load names where it looked.
std::string FindAssetDir();

// The same search from a given program directory; empty: the source tree only.
std::string FindAssetDirFrom(const std::string& programDir);

}  // namespace mikiri
