#pragma once

#include <cstdint>

#include "platform/SceneObject.h"

namespace mikiri {

class RectTransform;
class Text;

// What a landed counter looks like: the game stands still for a few steps (a hit-stop that
// leaves the time scale and every timer as they were), the player's body flashes, and
// "見切り！" pops up over him and fades. It counts steps of the screen, not of the game, so
// it plays through the hit-stop and through a pause alike. On the player object; the text is
// "MikiriTx" on the battle canvas, the flash the player's "PlayerSprite/CounterFlash".
class BPMikiri : public Behaviour {
 public:
  static constexpr int kHitStopSteps = 5;  // 1/12 s with nothing moving
  static constexpr int kFlashSteps = 8;
  static constexpr int kTextSteps = 48;      // the text shows for 0.8 s
  static constexpr float kTextAbove = 1.4f;  // world units over the player's feet
  static constexpr int kTextSize = 34;       // it pops in larger and settles to this

  void Awake() override;
  void Update(float dt) override;

  // The counter has landed, on this step.
  void Counter();

  int counters() const { return counters_; }
  bool showing() const;

 private:
  void Pose(int age);

  SceneObject* flash_ = nullptr;
  SceneObject* text_ = nullptr;
  RectTransform* textRect_ = nullptr;
  Text* textLabel_ = nullptr;
  uint64_t since_ = 0;  // the step the last counter landed on
  bool running_ = false;
  int counters_ = 0;
};

}  // namespace mikiri
