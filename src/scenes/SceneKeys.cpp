#include "scenes/SceneKeys.h"

namespace mikiri {

const std::vector<KeyBinding>& TitleKeys() {
  static const std::vector<KeyBinding> keys = {
      // The confirmation on top first, then the story, then the start button.
      {"Return", {"PanelYesButton", "AllViewButton", "StartButton"}},
      {"Keypad Enter", {"PanelYesButton", "AllViewButton", "StartButton"}},
      {"Space", {"AllViewButton", "StartButton"}},
      {"N", {"NewGameButton"}},
      {"D", {"DemoButton"}},
      {"Escape", {"PanelNoButton"}},
  };
  return keys;
}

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

const std::vector<KeyBinding>& MapKeys() {
  static const std::vector<KeyBinding> keys = {
      {"Left", {"LeftArrowButton"}},
      {"Right", {"RightArrowButton"}},
      // With the difficulty panel up the number chooses a difficulty, else a stage.
      {"1", {"Difficulty1", "Stage1"}},
      {"2", {"Difficulty2", "Stage2"}},
      {"3", {"Difficulty3", "Stage3"}},
      {"4", {"Difficulty4", "Stage4"}},
      {"5", {"Stage5"}},
      // Yes to the tower floor or to a draw; OK on a draw's result.
      {"Return", {"InfTowerYesButton", "GachaYesButton", "GachaBackButton"}},
      {"Keypad Enter", {"InfTowerYesButton", "GachaYesButton", "GachaBackButton"}},
      // The pop-up on top first, then an open list, then back to the stage selection.
      {"Escape",
       {"GachaNoButton", "ProbabillityBackButton", "SkillDescPanelBackButton", "InfTowerBackButton",
        "DifficultyPanelBackButton", "SkillViewArea", "BuffViewArea", "StageMenuButton"}},
  };
  return keys;
}

}  // namespace mikiri
