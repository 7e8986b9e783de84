// The player's moves: stamina regeneration, steps, hops, the jump, afterimages, the basic
// attack and the guard.
#include <algorithm>
#include <cmath>

#include "data/PStatus.h"
#include "data/SaveJson.h"
#include "data/Skills.h"
#include "enemy/BAniCollider.h"
#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/Game.h"
#include "platform/Particles.h"
#include "platform/Ui.h"
#include "player/BPCondition.h"
#include "player/BPoolManaged.h"
#include "player/BShadow.h"

namespace mikiri {

namespace {
// With all three factors at 1 an empty gauge is full after 10 seconds.
constexpr float kStaminaPerSecond = 0.1f;
constexpr float kStepSpeed = 40;  // units per second: 2 units in 0.05 s
constexpr float kStepLength = 2;
constexpr float kStepArrived = 1e-3f;  // closer than this to the panel is on it
constexpr float kHopSpeed = 6;
// The upward speed at the start of a jump or hop, per sixtieth of a second: times 60 it is 6 units
// per second.
constexpr float kRestHeigt = 0.1f;
constexpr float kShadowEvery = 0.2f;
constexpr Vec3 kShadowOffset{0, -0.826f, 0};
}  // namespace

void BPCondition::Update(float dt) {
  SceneObject& body = Body();

  // 1. Stamina comes back unless a guard holds it.
  if (PStatusScript && SPSlider)
    SPSlider->value += dt * kStaminaPerSecond * PStatusScript->BuffSTHealUp *
                       PStatusScript->SkillSTHealUp * PStatusScript->GuardSTUp;

  // 2. The jump's arc; a jump attack hangs at the top until its sequence lets go.
  if (PJumpOK) {
    // heigt is a speed, not a height. It drops from 0.1 by 0.1 per second, so a plain jump rises
    // for 1 s to about 3 units and lands after about 2 s.
    jumpspeeddown = dt * 0.1f;
    ShadowAppear();
    // A jump attack moves only while heigt is above 0. Below that the body hangs, and
    // PJumpATKAniOK is cleared on the first pass so that animation, particles and sound start
    // once. When PJumpATKOK goes false, this branch resumes the fall from the same heigt.
    if (!PJumpATKOK || heigt > 0) {
      heigt -= jumpspeeddown;
      body.localPosition.y += heigt * dt * 60;
    } else if (heigt < 0 && PJumpATKAniOK) {
      PJumpATKAniOK = false;
      if (PAnimator) PAnimator->SetTrigger("PJumpATK");
      if (panijumpATK) panijumpATK->Play();
      StartRoutine(&BPCondition::PJAudio, "PJAudio");
    }
    if (body.position().y < 0) {
      PJumpOK = false;
      // PPosition still holds the take-off point, so landing restores its x and puts y at exactly
      // 0. heigt must be reset too, because the next jump or hop starts with whatever it holds.
      body.SetPosition({PPosition.x, 0, 0});
      heigt = kRestHeigt;
      if (PAnimator) PAnimator->SetTrigger("PIdle");
      SetAnimFlag("PJump", false);
      PATKPossible = true;
      PMovePossible = true;
      PAniNoDM = false;
    }
  }

  // 3. Hop to A: a low arc from C, a higher one from B.
  if (PAMoveOK) {
    if (body.position().x < kPanelAX) {
      // PPosition is where the hop began, so the arc stays the same on the way. From B, 4 units at
      // 6 per second take 2/3 s: with 0.3, heigt runs from 0.1 to -0.1, the peak is about 1 unit
      // and the body ends near the floor. From C, 2 units take 1/3 s, and 0.55 gives a peak of
      // about 0.55.
      const float r = PPosition.x < kBetweenCB ? 0.3f : PPosition.x > kBetweenCB ? 0.55f : 0.f;
      if (r > 0) {
        jumpspeeddown = dt * r;
        heigt -= dt * r;
        body.localPosition = body.localPosition + Vec3{dt * kHopSpeed, heigt * dt * 60, 0};
        ShadowAppear();
      }
    } else {
      Arrive({kPanelAX, 0, 0});
      PAMoveOK = false;
    }
  }

  // 4. Hop to B, the mirror.
  if (PBMoveOK) {
    if (body.position().x > kPanelBX) {
      const float r = PPosition.x > kBetweenAC ? 0.3f : PPosition.x < kBetweenAC ? 0.55f : 0.f;
      if (r > 0) {
        jumpspeeddown = dt * r;
        heigt -= dt * r;
        body.localPosition = body.localPosition + Vec3{-dt * kHopSpeed, heigt * dt * 60, 0};
        ShadowAppear();
      }
    } else {
      Arrive({kPanelBX, 0, 0});
      PBMoveOK = false;
    }
  }

  // 5. Step back, 0.05 s of invincibility: three frames of motion, and the frame that
  //    reaches the panel ends the step, so the next contact test finds it over.
  if (PBOneMoveOK) {
    const float target = PPosition.x - kStepLength;
    // min keeps a long frame from overshooting: a dt of 0.1 would move 4 units, but only the
    // distance left is taken.
    body.localPosition.x -= std::min(dt * kStepSpeed, body.position().x - target);
    if (body.position().x <= target + kStepArrived) {
      // Setting the exact place keeps rounding errors from adding up over many steps. PPosition
      // changes only now, because the target is worked out from the old value in each frame.
      body.SetPosition(PPosition + Vec3{-kStepLength, 0, 0});
      PPosition = body.position();
      PBOneMoveOK = false;
      PMoveInvincible = false;
      PMovePossible = true;
      SetAnimFlag("PStep", false);
    }
  }

  // 6. Step forward, the mirror.
  if (PAOneMoveOK) {
    const float target = PPosition.x + kStepLength;
    body.localPosition.x += std::min(dt * kStepSpeed, target - body.position().x);
    if (body.position().x >= target - kStepArrived) {
      body.SetPosition(PPosition + Vec3{kStepLength, 0, 0});
      PPosition = body.position();
      PMoveInvincible = false;
      PAOneMoveOK = false;
      PMovePossible = true;
      SetAnimFlag("PStep", false);
    }
  }
}

// Ends a hop. Unlike the landing of a jump, it does not give back PATKPossible and PMovePossible.
void BPCondition::Arrive(Vec3 at) {
  SceneObject& body = Body();
  body.SetPosition(at);
  PPosition = body.position();
  PAniNoDM = false;
  heigt = kRestHeigt;
  SetAnimFlag("PHop", false);
}

void BPCondition::ShadowAppear() {
  // Each call adds one frame's time, so a move calls this once per frame. The count carries over
  // between moves and is cleared even when the pool has nothing to show, so the next try comes
  // another 0.2 s later.
  ShadowCount += game().time().deltaTime();
  if (ShadowCount <= kShadowEvery) return;
  ShadowCount = 0;
  if (!BPoolManagedScript) return;
  SceneObject* shadow = BPoolManaged::FirstHidden(BPoolManagedScript->PoolShadow);
  if (!shadow) return;  // every afterimage is showing
  shadow->SetPosition(Body().position() + kShadowOffset);
  auto* look = shadow->GetComponent<SpriteRenderer>();
  SceneObject* sprite = Body().Find("PlayerSprite");
  auto* shown = sprite ? sprite->GetComponent<SpriteRenderer>() : nullptr;
  // The afterimage copies the picture and facing of this moment and does not follow the animation.
  if (look && shown) {
    look->sprite = shown->sprite;
    look->flipX = shown->flipX;
  }
  if (auto* bs = shadow->GetComponent<BShadow>())
    bs->Appear();
  else
    shadow->SetActive(true);
}

void BPCondition::PAdvansPosition() {
  if (!(PPosition.x < kBetweenAC && StaminaAbove(0.1f) && PPosition.y < 1 && PMovePossible &&
        !PDead))
    return;
  SceneObject& body = Body();
  PPosition = body.position();
  PMovePossible = false;
  PMoveInvincible = true;
  PAOneMoveOK = true;
  SetAnimFlag("PStep", true);
  // Steps scale the factor, while hops set it outright. Starting from 1 on C, a step to A gives
  // 1.2 and the step back divides it to 1 again.
  if (PStatusScript) PStatusScript->ATKMagnification *= 1.2f;
  // The body has not moved yet, so the panel is chosen from where the step starts: -16 leads to C
  // and -14 to A. It is entered at once, before the total is renewed below.
  if (body.position().x < kBetweenCB)
    EnterFloorC();
  else
    EnterFloorA();
  RecomputeSumATK();
  SpendStamina(0.05f);
}

void BPCondition::PBackPosition() {
  if (!(PPosition.x > kBetweenCB && StaminaAbove(0.1f) && PPosition.y < 1 && PMovePossible &&
        !PDead))
    return;
  SceneObject& body = Body();
  PPosition = body.position();
  PMovePossible = false;
  PMoveInvincible = true;
  PBOneMoveOK = true;
  SetAnimFlag("PStep", true);
  if (PStatusScript) PStatusScript->ATKMagnification /= 1.2f;
  const float x = body.position().x;
  if (x > kBetweenAC)
    EnterFloorC();
  else if (x < kBetweenAC)
    EnterFloorB();
  RecomputeSumATK();
  SpendStamina(0.05f);
}

void BPCondition::Padvanceprocessing() {
  // The body returns to its resting place first, because Update picks the arc by PPosition but
  // moves the body from where it is. No stamina is tested or taken here; that is up to the caller.
  Body().SetPosition(PPosition);
  PATKPossible = false;
  PMovePossible = false;
  PAniNoDM = true;
  PAMoveOK = true;
  SetAnimFlag("PHop", true);
  if (PStatusScript) PStatusScript->ATKMagnification = 1.2f;
  EnterFloorA();
  RecomputeSumATK();
}

void BPCondition::Pbackprocessing() {
  Body().SetPosition(PPosition);
  PATKPossible = false;
  PMovePossible = false;
  PAniNoDM = true;
  PBMoveOK = true;
  SetAnimFlag("PHop", true);
  if (PStatusScript) PStatusScript->ATKMagnification = 0.8f;
  EnterFloorB();
  RecomputeSumATK();
}

void BPCondition::PJump() {
  // The control tests and pays here; Jump does neither, so a skill can use it at its own price.
  if (!(StaminaAbove(0.1f) && PPosition.y < 1 && PMovePossible && !PDead)) return;
  Jump();
  SpendStamina(0.05f);
}

void BPCondition::Jump() {
  PPosition = Body().position();
  PATKPossible = false;
  PMovePossible = false;
  PJumpOK = true;
  PAniNoDM = true;
  SetAnimFlag("PJump", true);
}

Routine BPCondition::PJAudio() {
  for (int i = 0; i < 6; ++i) {
    // The first cut has no wait, so the sounds fall at 0, 0.3 and so on up to 1.5 s.
    if (i > 0) co_await Seconds(0.3f);
    if (JumpATKAudio) JumpATKAudio->PlayOneShot();
  }
}

void BPCondition::PATKButton() {
  if (!(PATKPossible && !PDead && StaminaAbove(0.2f))) return;
  PATKPossible = false;
  if (SlashCircle) SlashCircle->SetPosition(EPosition);
  if (PAnimator) PAnimator->SetTrigger("PATK");
  if (BAniColliderScriptSlashCircle) {
    // The hit box is armed before the particles play, so the new swing starts with its own factor.
    BAniColliderScriptSlashCircle->attackhash = 0;
    BAniColliderScriptSlashCircle->magnification = 0.5f;
  }
  if (panisemicircle) panisemicircle->Play();
  if (SlashcircleAudio) SlashcircleAudio->PlayOneShot();
  SpendStamina(0.2f);
  StartRoutine(&BPCondition::patk, "patk");
}

Routine BPCondition::patk() {
  // The pause between basic attacks is counted from the press, whatever the length of the
  // animation.
  co_await Seconds(0.1f);
  PATKPossible = true;
}

void BPCondition::PGarde() {
  if (!(PATKPossible && !PAniDMOn && !PDead)) return;
  if (PStatusScript) {
    const int32_t level = SkillLevel(kGuardSkillID);
    // Level 0 gives 0.7 and level 5 gives 0.6.
    PStatusScript->GuardDamageCut = 0.7f - 0.02f * static_cast<float>(level);
    // Update multiplies the regeneration by GuardSTUp, so 0 stops it and the 1 set in
    // PGardeRelease starts it again.
    PStatusScript->GuardSTUp = 0;
  }
  SetAnimFlag("PGarde", true);
  PATKPossible = false;
  PMovePossible = false;
}

void BPCondition::PGardeRelease() {
  if (PStatusScript) {
    PStatusScript->GuardDamageCut = 1;
    PStatusScript->GuardSTUp = 1;
  }
  SetAnimFlag("PGarde", false);
  PATKPossible = true;
  PMovePossible = true;
}

}  // namespace mikiri
