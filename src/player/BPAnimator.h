#pragma once

#include "platform/SceneObject.h"

namespace mikiri {

class Animator;
class BPCondition;

// Receives the events of the player's animations and hands the permissions back to the
// controller; the flinch animation ends by calling all four.
class BPAnimator : public Behaviour {
 public:
  BPCondition* BPConditionScript = nullptr;

  void Awake() override;
  void patkpostrue();
  void pmovepostrue();
  void panidmonfalse();
  void pdmanireset();

 private:
  BPCondition* Controller();
};

}  // namespace mikiri
