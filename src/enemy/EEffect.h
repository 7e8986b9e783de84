#pragma once

#include "enemy/EnemyEffects.h"
#include "platform/SceneObject.h"

namespace mikiri {

class BAniCollider;
class ParticleEffect;
class TriggerArea;

// Drives one monster attack effect from its template row. Each time the effect's particles
// on its root are played, it shows the mark where the attack will land, then runs the
// strikes: the child "HitBox" appears (its trigger area switched on, or its particles fired)
// at the row's times, moves with the row's velocity and goes again. Strikes after the first
// re-arm the hit box; a self-arming row arms the first one too.
class EEffect : public Behaviour {
 public:
  const EffectTemplate* row = nullptr;

  void Awake() override;
  void Update(float dt) override;

  // For tools and tests.
  int plays() const { return plays_; }
  bool striking() const { return activeStrike_ >= 0; }
  SceneObject* mark() const { return mark_; }
  SceneObject* hitBox() const { return hitBox_; }

 private:
  void Begin(float elapsed);
  void StartStrike(int strike);
  void EndStrike();
  void Finish();

  ParticleEffect* visual_ = nullptr;
  SceneObject* mark_ = nullptr;
  SceneObject* hitBox_ = nullptr;
  SceneObject* art_ = nullptr;  // the hit box's picture, shown while a strike is live
  TriggerArea* area_ = nullptr;
  ParticleEffect* particles_ = nullptr;
  BAniCollider* collider_ = nullptr;

  bool wasEmitting_ = false;
  float lastTime_ = 0;
  bool running_ = false;
  float elapsed_ = 0;
  int nextStrike_ = 0;
  int activeStrike_ = -1;
  float strikeEnd_ = 0;
  bool movedThisStrike_ = false;
  int plays_ = 0;
};

}  // namespace mikiri
