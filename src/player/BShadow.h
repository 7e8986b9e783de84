#pragma once

#include "platform/SceneObject.h"

namespace mikiri {

// One afterimage of the player: hides itself 0.3 s after it is shown.
class BShadow : public Behaviour {
 public:
  static constexpr float kShowSeconds = 0.3f;

  // The user shows the afterimage through this, so its time counts from that step.
  void Appear();
  // An afterimage shown some other way still hides itself, counted from its first update.
  void Update(float dt) override;
  void ShadowVanish();
};

}  // namespace mikiri
