#pragma once

#include <vector>

#include "platform/KeyBindings.h"

namespace mikiri {

// The keys of each scene, by the names of the scene's on-screen buttons. A scene's builder
// puts its table on one of its objects (a KeyBindings component); a new scene adds its
// table here.

// The title: continue (or the next caption, or yes), start over, the demonstration, no.
const std::vector<KeyBinding>& TitleKeys();

// The battle: the steps, the jump, the attack, the four skills, the pause and the talks.
const std::vector<KeyBinding>& BattleKeys();

// The map: the area arrows, the stages and difficulties by number, Enter to enter the tower
// floor asked about, Escape to close the pop-up or list on top (or go back to the stages).
const std::vector<KeyBinding>& MapKeys();

}  // namespace mikiri
