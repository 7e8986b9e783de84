#pragma once

#include <array>
#include <string_view>

namespace mikiri {

class Game;

// A key presses an on-screen button of the scene, found by name, as a finger would: the
// button stays held while the key is (the guard). The first button named that takes the
// press gets it, so one key can serve the button that happens to be shown.
struct KeyBinding {
  std::string_view key;  // SDL's key name
  std::array<std::string_view, 2> buttons;
};

inline constexpr KeyBinding kKeyBindings[] = {
    {"Left", {"LeftButton"}},
    {"Right", {"RightButton"}},
    {"Up", {"UpButton"}},
    {"Z", {"ATKButton"}},
    {"Space", {"ATKButton"}},
    {"1", {"Skill1"}},
    {"2", {"Skill2"}},
    {"3", {"Skill3"}},
    {"4", {"Skill4"}},
    // The resume button shows only while paused; otherwise the pause control takes it.
    {"P", {"PauseButton", "TimeStopButton"}},
    {"Escape", {"PauseButton", "TimeStopButton"}},
    {"Return", {"BTalkingPanel"}},
    {"Keypad Enter", {"BTalkingPanel"}},
};

// Each binding row presses with a pointer id of its own, above any finger's.
inline constexpr int kKeyPointerBase = 1000;

// Handles a key going down (not a repeat) or up. Returns whether a button took the press.
bool PressBoundKey(Game& game, std::string_view key);
void ReleaseBoundKey(Game& game, std::string_view key);

}  // namespace mikiri
