// The cross attacks (9, 10, 11): a heavy slash that flies from in front of the player, paid
// with most of the stamina gauge; 10 and 11 hop first and strike twice from the new panel.
#include "data/SaveJson.h"
#include "platform/Animator.h"
#include "platform/Game.h"
#include "platform/Ui.h"
#include "player/BPCondition.h"

namespace mikiri {

namespace {
constexpr float kCrossFactor = 5;
constexpr Vec3 kInFront{0.2f, 0, 0};
constexpr float kCrossShown = 3;
}  // namespace

float BPCondition::CrossStamina(int32_t skillId) const {
  // Only the base share scales with the equipped skills' stamina factor.
  return 0.8f * SumSTCut - 0.05f * static_cast<float>(SkillLevel(skillId));
}

void BPCondition::PCrossATK() {
  const float stamina = CrossStamina(9);
  if (!(CanAct() && Ready(9) && Stamina() > stamina)) return;
  CrossShow();
  Trigger("PATK");
  if (CrossATKAnimator) CrossATKAnimator->SetTrigger("CrossATK");
  Rearm(BAniColliderScriptCrossATK, kCrossFactor);
  Play(panicrossATK);
  Play(panicrosssmoke);
  StartRoutine(&BPCondition::PCrAudio, "PCrAudio");
  SetStamina(Stamina() - stamina);
  StartRoutine(&BPCondition::PCrossATKTime, "PCrossATKTime");
  CoolDown(9);
}

void BPCondition::PACrossATK() {
  const float stamina = CrossStamina(10);
  if (!(CanAct() && Ready(10) && Stamina() > stamina)) return;
  EndStep();
  Padvanceprocessing();
  CrossFromHop(10, stamina, &BPCondition::PACrossATKTime, "PACrossATKTime");
}

void BPCondition::PBCrossATK() {
  const float stamina = CrossStamina(11);
  if (!(CanAct() && Ready(11) && Stamina() > stamina)) return;
  EndStep();
  Pbackprocessing();
  CrossFromHop(11, stamina, &BPCondition::PBCrossATKTime, "PBCrossATKTime");
}

void BPCondition::CrossShow() {
  Show(CrossATKObj);
  Show(CrossATKSmokeObj);
  // In front of where the player stood: during a hop, the panel it left.
  if (CrossATKObj) CrossATKObj->SetPosition(PPosition + kInFront);
}

void BPCondition::CrossFromHop(int32_t skillId, float stamina, Routine (BPCondition::*hide)(),
                               const char* hideName) {
  CrossShow();
  if (CrossATKAnimator) CrossATKAnimator->SetTrigger("CrossATK");
  Rearm(BAniColliderScriptCrossATK, kCrossFactor);
  // Both variants sound like the plain cross attack.
  StartRoutine(&BPCondition::PCrAudio, "PCrAudio");
  SetStamina(Stamina() - stamina);
  StartRoutine(&BPCondition::PCrossMoveTime, "PCrossMoveTime");
  StartRoutine(hide, hideName);
  CoolDown(skillId);
}

Routine BPCondition::PCrossMoveTime() {
  co_await Seconds(0.5f);
  Trigger("PATK");
  Play(panicrossATK);
  Play(panicrosssmoke);
  co_await Seconds(0.5f);
  Trigger("PATK");
  co_await Seconds(0.3f);
  PMovePossible = true;
  PATKPossible = true;
}

Routine BPCondition::PCrossATKTime() {
  co_await Seconds(kCrossShown);
  Hide(CrossATKObj);  // the smoke stays
}

Routine BPCondition::PACrossATKTime() {
  return PCrossATKTime();
}

Routine BPCondition::PBCrossATKTime() {
  return PCrossATKTime();
}

Routine BPCondition::PCrAudio() {
  Play(CrossATKAudio);
  co_await Seconds(0.3f);
  Play(CrossATKAudio);
  co_await Seconds(1.2f);
  Play(CrossATKSmokeAudio);
}

}  // namespace mikiri
