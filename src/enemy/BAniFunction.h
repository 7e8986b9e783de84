#pragma once

#include "platform/SceneObject.h"

namespace mikiri {

class BAniCollider;

// Hands an effect's animation events to the hit box on or below its object.
class BAniFunction : public Behaviour {
 public:
  BAniCollider* BANIColliderScript = nullptr;

  void Awake() override;
  void attackhash_0();
  void Damagemagnification(float A);
  // Destroys this object.
  void Destory();
};

}  // namespace mikiri
