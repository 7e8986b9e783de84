#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/BotControls.h"
#include "platform/Ref.h"
#include "platform/Ui.h"

namespace mikiri {

class Game;

// A player for tests, benchmarks and the headless runner: it plays through the real controls
// (taps on "ATKButton", "LeftButton", "RightButton"), looking at the field only as a sharp-eyed
// person would. It strikes while it has stamina to spare and, when an armed enemy attack is
// about to touch its body, steps to the next panel so the hit becomes the invincible counter.
// It reads talks by tapping through them, the master's prompts included.
class ScriptedPlayer {
 public:
  explicit ScriptedPlayer(Game& game) : game_(game), controls_(game, kBotPointer) {}
  static constexpr int kBotPointer = 900;  // a finger of its own

  // Looks at the field and presses what a player would press before the next step.
  void Act();

  int steps() const { return steps_; }      // counter steps taken
  int attacks() const { return attacks_; }  // basic attacks pressed
  int lines() const { return lines_; }      // talk lines tapped through

  // Keep this much stamina for the steps (the basic attack costs 0.2 of the gauge).
  float reserve = 0.45f;
  // Also fire the equipped skills, one after another, when the gauge is nearly full (at most
  // one every kSkillEverySteps steps). Off, it only strikes and steps.
  bool useSkills = false;
  static constexpr int kSkillEverySteps = 90;
  int skills() const { return skills_; }  // skill buttons pressed

 private:
  bool Tap(const char* name);
  bool AttackIsAboutToLand();
  SceneObject* Tagged(Ref<SceneObject>& cache, const char* tag);
  bool Shown(const char* name);
  bool ReadTalk();
  bool FireSkill();

  Game& game_;
  BotControls controls_;
  Ref<SceneObject> player_, body_, enemy_;
  int steps_ = 0;
  int attacks_ = 0;
  int lines_ = 0;
  int skills_ = 0;
  int sinceSkill_ = 0;
  size_t nextSkill_ = 0;
  Ref<SceneObject> skillRow_;
  std::vector<Ref<Button>> skillButtons_;
};

// Lets the scripted player play up to `steps` steps, stopping when the battle ends. Answers
// "clear", "gameover" or "running" (time ran out, or no battle); with `afterStep`, called
// after each step, "stopped" when it answers false.
std::string AutoPlay(Game& game, ScriptedPlayer& bot, int64_t steps,
                     const std::function<bool()>& afterStep = {});

}  // namespace mikiri
