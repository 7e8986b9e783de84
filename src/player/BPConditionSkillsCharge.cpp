// The charge attacks (3, 4, 5): the player stands still charging for 2.2 s, then the charge
// slash falls on the monster, unless a hit reaction is playing at that moment.
#include "platform/Audio.h"
#include "platform/Game.h"
#include "platform/Particles.h"
#include "player/BPCondition.h"

namespace mikiri {

namespace {
constexpr float kChargeCost = 0.2f;
constexpr float kChargeFor = 2.2f;    // from the press to the release
constexpr float kChargeShown = 1.5f;  // the charge effect's time after the release
constexpr float kGlowFor = 1.5f;
}  // namespace

void BPCondition::PChargeATK() {
  if (!(CanAct() && Ready(3) && StaminaAbove(kChargeCost))) return;
  StartCharge(3, &BPCondition::pchargeatk, "pchargeatk");
}

void BPCondition::PAChargeATK() {
  if (!(CanAct() && Ready(4) && StaminaAbove(kChargeCost))) return;
  EndStep();
  Padvanceprocessing();
  StartCharge(4, &BPCondition::pachargeatk, "pachargeatk");
}

void BPCondition::PBChargeATK() {
  if (!(CanAct() && Ready(5) && StaminaAbove(kChargeCost))) return;
  EndStep();
  Pbackprocessing();
  StartCharge(5, &BPCondition::pbchargeatk, "pbchargeatk");
}

void BPCondition::StartCharge(int32_t skillId, Routine (BPCondition::*release)(),
                              const char* name) {
  Show(ChargeATKObj);  // where it was last placed
  if (ptame) {
    ptame->duration = kGlowFor;
    ptame->Play();
  }
  PATKPossible = false;
  PMovePossible = false;
  SpendStamina(kChargeCost);
  StartRoutine(release, name);
  CoolDown(skillId);
}

Routine BPCondition::pchargeatk() {
  return ChargeRelease(3);
}

Routine BPCondition::pachargeatk() {
  return ChargeRelease(4);
}

Routine BPCondition::pbchargeatk() {
  return ChargeRelease(5);
}

Routine BPCondition::ChargeRelease(int32_t skillId) {
  co_await Seconds(kChargeFor);
  // A hit reaction swallows the release; its animation gives the controls back.
  if (!PAniDMOn) {
    ShowAtEnemy(ChargeATKObj);
    const float level = static_cast<float>(SkillLevel(skillId));
    Rearm(BAniColliderScriptChargeATK, 0.1f * level + 0.1f);
    Play(panichargeATK);
    StartRoutine(&BPCondition::ChaAudio, "ChaAudio");
    PATKPossible = true;
    PMovePossible = true;
  }
  co_await Seconds(kChargeShown);
  Hide(ChargeATKObj);
}

Routine BPCondition::ChaAudio() {
  for (int i = 0; i < 6; ++i) {
    if (i > 0) co_await Seconds(0.1f);
    Play(ChargeATKAudio);
  }
}

}  // namespace mikiri
