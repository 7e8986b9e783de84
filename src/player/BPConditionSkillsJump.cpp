// The jump attacks (6, 7, 8): a jump that hangs at its top and slashes down at the monster,
// after a hop to the front or back panel for 7 and 8.
#include "platform/Game.h"
#include "player/BPCondition.h"

namespace mikiri {

namespace {
constexpr float kJumpThreshold = 0.1f;
constexpr float kJumpCost = 0.2f;
constexpr float kHopBeforeJump = 0.8f;
constexpr float kHangUntil = 3;  // from the press: the player lets go and falls
}  // namespace

void BPCondition::PJumpATK() {
  if (!(StaminaAbove(kJumpThreshold) && Ready(6) && CanMove() && CanAct())) return;
  Show(JumpATKObj);
  PJumpATKOK = true;
  PJumpATKAniOK = true;
  Jump();
  Rearm(BAniColliderScriptJumpATK, 0.1f);
  SpendStamina(kJumpCost);
  StartRoutine(&BPCondition::PJumpATKTime, "PJumpATKTime");
  CoolDown(6);
}

void BPCondition::PAJumpATK() {
  if (!(StaminaAbove(kJumpThreshold) && Ready(7) && CanMove() && CanAct())) return;
  Padvanceprocessing();
  HopThenJump(7);
}

void BPCondition::PBJumpATK() {
  if (!(StaminaAbove(kJumpThreshold) && Ready(8) && CanMove() && CanAct())) return;
  Pbackprocessing();
  HopThenJump(8);
}

void BPCondition::HopThenJump(int32_t skillId) {
  Show(JumpATKObj);
  Rearm(BAniColliderScriptJumpATK, 0.2f);
  SpendStamina(kJumpCost);
  StartRoutine(&BPCondition::PJumpMoveTime, "PJumpMoveTime");
  StartRoutine(&BPCondition::PJumpATKTime, "PJumpATKTime");
  CoolDown(skillId);
}

Routine BPCondition::PJumpMoveTime() {
  co_await Seconds(kHopBeforeJump);
  PJumpATKOK = true;
  PJumpATKAniOK = true;
  Jump();  // from the panel the hop reached
}

Routine BPCondition::PJumpATKTime() {
  co_await Seconds(kHangUntil);
  PJumpATKOK = false;
  Hide(JumpATKObj);
}

}  // namespace mikiri
