#pragma once

#include <cstdint>

namespace mikiri {

// The one game clock. Every step is 1/60 s of real time; scaled time is that times the
// time scale, which only Game::SetTimeScale changes.
class Time {
 public:
  static constexpr float kStep = 1.0f / 60.0f;

  float timeScale() const { return timeScale_; }
  float deltaTime() const { return kStep * timeScale_; }  // scaled length of this step
  float unscaledDeltaTime() const { return kStep; }
  double time() const { return time_; }    // scaled seconds since start
  uint64_t step() const { return step_; }  // steps completed

 private:
  friend class Game;
  float timeScale_ = 1;
  double time_ = 0;
  uint64_t step_ = 0;
};

}  // namespace mikiri
