#pragma once

#include <cstdint>

namespace mikiri {

// The one game clock. Every step is 1/60 s of real time; scaled time is that times the
// time scale, which only Game::SetTimeScale changes. A freeze (Game::Freeze) makes a few
// steps pass no scaled time at all and leaves the time scale as it was.
class Time {
 public:
  static constexpr float kStep = 1.0f / 60.0f;

  float timeScale() const { return timeScale_; }
  // Scaled length of this step: 0 in a frozen step.
  float deltaTime() const { return frozen_ ? 0.0f : kStep * timeScale_; }
  bool frozen() const { return frozen_; }  // this step is one of a freeze
  float unscaledDeltaTime() const { return kStep; }
  double time() const { return time_; }    // scaled seconds since start
  uint64_t step() const { return step_; }  // steps completed

 private:
  friend class Game;
  float timeScale_ = 1;
  int freeze_ = 0;       // frozen steps still to come
  bool frozen_ = false;  // the step under way is frozen
  double time_ = 0;
  uint64_t step_ = 0;
};

}  // namespace mikiri
