// The slash-through attacks (12, 13, 14), which restart the monster's attack clock, and the
// last attack (15), which trades all hit points but one for a heavy blow.
#include "data/PStatus.h"
#include "enemy/BAniCollider.h"
#include "enemy/EStatus.h"
#include "platform/Animator.h"
#include "platform/Game.h"
#include "player/BPCondition.h"

namespace mikiri {

namespace {
constexpr float kKirisakiCost = 0.2f;
constexpr float kKirisakiFactor = 1.5f;
constexpr float kTeleportAfter = 0.8f;
constexpr float kAfterTeleport = 1;
constexpr float kLastChargeAfter = 0.6f;
constexpr float kLastShown = 1.5f;
}  // namespace

void BPCondition::RestartEnemyClock() {
  if (EStatusScript) EStatusScript->EATKTime = 0;
}

void BPCondition::PKirisakiATK() {
  if (!(CanAct() && Ready(12) && StaminaAbove(kKirisakiCost))) return;
  ShowAtEnemy(LastATKOBj);
  Rearm(BAniColliderScriptLastATK, kKirisakiFactor);
  Play(panilastATK);
  Play(LastATKAudio);
  RestartEnemyClock();
  SpendStamina(kKirisakiCost);
  StartRoutine(&BPCondition::PKirisakiATKTime, "PKirisakiATKTime");
  CoolDown(12);
}

Routine BPCondition::PKirisakiATKTime() {
  co_await Seconds(0.5f);
  Hide(LastATKOBj);
}

void BPCondition::PAKirisakiATK() {
  if (!(CanAct() && Ready(13) && StaminaAbove(kKirisakiCost))) return;
  StartKirisakiMove(13, &BPCondition::PAKirisakiATKTime, "PAKirisakiATKTime");
}

void BPCondition::PBKirisakiATK() {
  if (!(CanAct() && Ready(14) && StaminaAbove(kKirisakiCost))) return;
  StartKirisakiMove(14, &BPCondition::PBKirisakiATKTime, "PBKirisakiATKTime");
}

void BPCondition::StartKirisakiMove(int32_t skillId, Routine (BPCondition::*move)(),
                                    const char* name) {
  EndStep();  // else its end would hand the moves back before the teleport
  PATKPossible = false;
  PMovePossible = false;
  Trigger("PKirisaki");
  // Closed until the player arrives on the far side.
  if (BAniColliderScriptLastATK) BAniColliderScriptLastATK->attackhash = 1;
  ShowAtEnemy(LastATKOBj);
  RestartEnemyClock();
  SpendStamina(kKirisakiCost);
  StartRoutine(move, name);
  CoolDown(skillId);
}

Routine BPCondition::PAKirisakiATKTime() {
  return KirisakiArrive({kPanelAX, 0, 0}, 1.2f, true);
}

Routine BPCondition::PBKirisakiATKTime() {
  return KirisakiArrive({kPanelBX, 0, 0}, 0.8f, false);
}

Routine BPCondition::KirisakiArrive(Vec3 at, float factor, bool front) {
  co_await Seconds(kTeleportAfter);
  // A step begun meanwhile (a hit reaction hands the controls back early) ends here: the
  // teleport puts the player on the panel.
  EndStep();
  Body().SetPosition(at);
  PPosition = at;
  if (PStatusScript) PStatusScript->ATKMagnification = factor;
  if (front)
    EnterFloorA();
  else
    EnterFloorB();
  RecomputeSumATK();
  Play(panilastATK);
  Play(LastATKAudio);
  Rearm(BAniColliderScriptLastATK, kKirisakiFactor);
  co_await Seconds(kAfterTeleport);
  Hide(LastATKOBj);
  PMovePossible = true;
  PATKPossible = true;
}

void BPCondition::PLastATK() {
  if (!(CanAct() && PStatusScript && PStatusScript->NHP > 1 && Ready(15))) return;
  Show(ChargeATKObj);
  ShowAtEnemy(LastATKOBj);
  Rearm(BAniColliderScriptLastATK, 0.7f * static_cast<float>(SkillLevel(15)) + 5);
  Play(panilastATK);
  Play(LastATKAudio);
  StartRoutine(&BPCondition::PLastATKTime, "PLastATKTime");
  CoolDown(15);
}

Routine BPCondition::PLastATKTime() {
  co_await Seconds(kLastChargeAfter);
  ShowAtEnemy(ChargeATKObj);
  Rearm(BAniColliderScriptChargeATK, 0.2f * static_cast<float>(SkillLevel(15)));
  // One blow of the charge effect, not the charge attack's seven: 590 % at level 1 and
  // 1400 % at level 10 with the slash-through, as the skill's description says.
  if (auto* charge = ChargeATKObj ? ChargeATKObj->GetComponent<Animator>() : nullptr)
    charge->SetTrigger(kStrikeOnceTrigger);
  Play(panichargeATK);
  StartRoutine(&BPCondition::ChaAudio, "ChaAudio");
  // The price: one hit point left. A player who fell meanwhile stays fallen.
  if (PStatusScript && !PDead) {
    PStatusScript->NHP = 1;
    PStatusScript->HPDisp();
  }
  co_await Seconds(kLastShown);
  Hide(LastATKOBj);
  Hide(ChargeATKObj);
}

}  // namespace mikiri
