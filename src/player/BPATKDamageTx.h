#pragma once

#include "platform/SceneObject.h"

namespace mikiri {

class RectTransform;
class Text;

// One floating damage number: shows a whole number, rises 60 screen pixels a second and
// hides itself half a second after it was given its value.
class BPATKDamageTx : public Behaviour {
 public:
  float Damage = 0;
  Text* PATKDamegeTx = nullptr;

  void Awake() override;
  void Update(float dt) override;
  // The user has placed and shown the number and set Damage.
  void DamageAcquisition();
  void DamageTxVanish();

 private:
  RectTransform* rect_ = nullptr;
};

}  // namespace mikiri
