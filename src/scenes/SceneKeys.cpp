#include "scenes/SceneKeys.h"

namespace mikiri {

const std::vector<KeyBinding>& BattleKeys() {
  static const std::vector<KeyBinding> keys = {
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
  return keys;
}

}  // namespace mikiri
