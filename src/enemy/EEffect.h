#pragma once

#include <cstdint>
#include <vector>

#include "enemy/EnemyEffects.h"
#include "platform/SceneObject.h"

namespace mikiri {

class BAniCollider;
class ParticleEffect;
class TriggerArea;

// Drives one monster attack effect from its template row, on a clock of whole steps of
// running time (a paused or frozen step does not count).
//
// The attack routine cues the effect once it has placed it: from that step the mark shows
// where the attack will land, and on each panel a strike will reach, a ring closes onto the
// body of a player standing there. A ring is shut (no steps left) at the end of the step
// before the one in which the blow can first touch that body, so a step pressed as the ring
// shuts is under way when the blow lands. When the effect's particles are played (the
// attack's delay later, or at once for a boss special), the strikes run: the child "HitBox"
// appears (its trigger area switched on, or its particles fired) at the row's times, moves
// with the row's velocity and goes again. Strikes after the first re-arm the hit box; a
// self-arming row arms the first one too. An effect played without a cue warns from its play.
class EEffect : public Behaviour {
 public:
  const EffectTemplate* row = nullptr;

  void Awake() override;
  void Update(float dt) override;

  // The attack routine has put the effect where it lands, and the effect plays `playIn`
  // seconds from now. `carried`: the slot's "Move" animation carries it (MoveATK2).
  void Cue(float playIn, bool carried = false);

  // Where a strike first touches the body of a player resting on a panel.
  struct Impact {
    int strike = 0;
    uint8_t panel = kPanelNone;  // kPanelA, kPanelC or kPanelB
    float x = 0;                 // the panel's x
    int step = 0;                // the step of the first touch, counted from the play's (0)
  };
  // Every first touch of the effect placed at `at` and played `playSteps` steps after the
  // cue, worked out with the same motion and tests the strikes and the contacts use.
  std::vector<Impact> Impacts(Vec3 at, bool carried, int playSteps) const;

  // One ring still to shut: the strike, the panel and the steps still to run before the step
  // in which the blow can first touch a player resting there (0: the next step).
  struct Warning {
    int strike = 0;
    uint8_t panel = kPanelNone;
    float x = 0;
    int stepsLeft = 0;
  };
  std::vector<Warning> warnings() const;

  // For tools and tests.
  int plays() const { return plays_; }
  bool cued() const { return cued_ || running_; }
  bool striking() const { return activeStrike_ >= 0; }
  SceneObject* mark() const { return mark_; }
  SceneObject* hitBox() const { return hitBox_; }
  // The ring objects in use, in the order of the impacts.
  std::vector<SceneObject*> rings() const;

  // How a ring looks: its shut size (a circle around the resting body) and how much wider
  // it is for every second still to run; it shows for the last kRingShowSeconds and stays
  // lit for kRingLitSteps once shut.
  static constexpr float kRingShutSize = 1.3f;
  static constexpr float kRingWidening = 3.2f;
  static constexpr float kRingShowSeconds = 0.9f;
  static constexpr int kRingLitSteps = 4;

 private:
  struct Ring {
    Impact impact;
    SceneObject* object = nullptr;
  };

  int StartStep(int strike) const;
  int EndStep(int strike) const;
  Vec2 StrikeAt(int strike, int step) const;
  Vec3 CarryAt(int stepsSinceCue, bool carried) const;
  void Plan(Vec3 at, int playSteps);
  void Begin();
  void StartStrike(int strike);
  void EndStrike();
  void Finish();
  void ShowRings();
  bool RingsDone() const;

  ParticleEffect* visual_ = nullptr;
  SceneObject* body_ = nullptr;
  SceneObject* mark_ = nullptr;
  SceneObject* hitBox_ = nullptr;
  SceneObject* art_ = nullptr;  // the hit box's picture, shown while a strike is live
  TriggerArea* area_ = nullptr;
  ParticleEffect* particles_ = nullptr;
  BAniCollider* collider_ = nullptr;
  std::vector<SceneObject*> ringPool_;
  std::vector<Ring> rings_;

  bool wasEmitting_ = false;
  float lastTime_ = 0;
  bool cued_ = false;     // warned, the play still to come
  bool running_ = false;  // played: the strikes run
  bool carried_ = false;
  uint64_t cueStep_ = 0;  // the step the cue came in, which does not count
  int playSteps_ = 0;     // steps from the cue to the play
  int step_ = 0;          // steps since the play (below 0 before it)
  int nextStrike_ = 0;
  int activeStrike_ = -1;
  int plays_ = 0;
};

}  // namespace mikiri
