#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/BotControls.h"
#include "platform/Ref.h"
#include "platform/Ui.h"

namespace mikiri {

class BPCondition;
class EEffect;
class Game;

// A player with a person's limits, for the balance report: it looks at the screen only every
// few frames and can answer what it saw only after a reaction time. When a ring of a
// monster's warning closes on its panel, it steps to the next panel as the ring shuts (so
// the blow lands during the step), unless the ring shuts before it can answer; otherwise it
// strikes and fires its skills as they come ready. It plays through the real controls and
// taps through talks as a player would.
class ReactingPlayer {
 public:
  struct Options {
    int readEvery = 4;     // frames between two looks at the screen
    int reaction = 15;     // frames from seeing a warning to the first press that answers it
    float reserve = 0.2f;  // stamina kept back for steps when striking
    bool skills = true;    // fire the equipped skills (not the guard) when they are ready
  };

  explicit ReactingPlayer(Game& game) : ReactingPlayer(game, Options{}) {}
  ReactingPlayer(Game& game, Options options)
      : game_(game), options_(options), controls_(game, kPointer) {}
  static constexpr int kPointer = 901;  // a finger of its own

  // Presses what the player would press before the next step.
  void Act();

  int steps() const { return steps_; }      // steps taken against warnings
  int attacks() const { return attacks_; }  // basic attacks pressed
  int skills() const { return skills_; }    // skills fired

 private:
  // A ring seen on the screen: a blow that will land on a panel.
  struct Warning {
    Ref<EEffect> effect;
    int strike = 0;
    float x = 0;            // the panel
    double due = 0;         // the game's scaled time when the ring shuts
    uint64_t seenAt = 0;    // the step of the look that first saw it
    bool answered = false;  // the step is pressed (or was not needed)
  };

  void Look(BPCondition& pc);
  bool Tap(const std::string& name);
  bool Shown(const std::string& name);
  bool ReadTalk();
  void StepAway(BPCondition& pc, double due);
  bool Pending() const;
  bool Landing(float x, double from, double to) const;

  Game& game_;
  Options options_;
  BotControls controls_;
  std::vector<Warning> warnings_;
  int steps_ = 0;
  int attacks_ = 0;
  int skills_ = 0;
};

}  // namespace mikiri
