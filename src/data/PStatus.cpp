/*
 * Derives the player's battle numbers from the saved experience and shows them on the canvas.
 * Awake fetches the experience and widgets, then computes level, attack and full hit points;
 * LevelUpCheck recomputes them after a gain. SumATK is a stored product, so a changed factor
 * counts only after RenewSumATK.
 */
#include "data/PStatus.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "data/SaveJson.h"
#include "platform/Game.h"
#include "platform/Ui.h"

namespace mikiri {

int32_t LevelFromExp(int32_t exp) {
  if (exp < 1) return 0;
  // For 100 the quotient is about 20.6, so level 20: 1.25^20 is about 86.7 and 1.25^21 about
  // 108.4.
  auto lv = static_cast<int32_t>(std::log(static_cast<double>(exp)) / std::log(1.25));
  // The quotient can land a hair under a whole number; settle it against the powers.
  while (std::pow(1.25, lv + 1) <= exp) ++lv;
  while (lv > 0 && std::pow(1.25, lv) > exp) --lv;
  return lv;
}

std::string HpText(float nhp, float hp) {
  // Truncated first because {:.0f} rounds: 73.6 must read 73, not 74.
  const float shown = nhp > 0 ? std::trunc(nhp) : 0.f;
  return fmt::format("{:.0f} / {}", shown, hp);
}

std::string CurrencyText(int32_t gold, int32_t daia) {
  return fmt::format("{}\n{}", gold, daia);
}

void PStatus::Awake() {
  DataObject = game().FindWithTag("data");
  SavejsonScript = DataObject ? DataObject->GetComponent<SaveJson>() : nullptr;
  // Must come before PStatuRenewal; if exp stays 0, the level is 0, with attack 5 and no hit
  // points.
  if (SavejsonScript) exp = SavejsonScript->SaveDataClass.SaveDataValue[kExpSlot];
  BattleCanvas = game().FindWithTag("Canvas");
  if (BattleCanvas) {
    SceneObject* hp = BattleCanvas->Find("HPSlider");
    SceneObject* sp = BattleCanvas->Find("SPSlider");
    SceneObject* hpTx = hp ? hp->Find("HPTx") : nullptr;
    SceneObject* gdTx = BattleCanvas->Find("GDTx");
    HPSlider = hp ? hp->GetComponent<Slider>() : nullptr;
    SPSlider = sp ? sp->GetComponent<Slider>() : nullptr;
    HpTx = hpTx ? hpTx->GetComponent<Text>() : nullptr;
    GDTx = gdTx ? gdTx->GetComponent<Text>() : nullptr;
  }
  GDDisp();
  PStatuRenewal();
}

float AttackOfLevel(int32_t lv) {
  return static_cast<float>(lv) * 0.5f + 5;
}

void PStatus::PStatuRenewal() {
  Lv = NLv = LevelFromExp(exp);
  ATK = AttackOfLevel(Lv);
  RenewSumATK();
  HP = NHP = static_cast<float>(Lv) * 10;
}

void PStatus::RenewSumATK() {
  SumATK = ATK * ATKMagnification * BuffATK * SkillATK;
}

bool PStatus::LevelUpCheck() {
  NLv = LevelFromExp(exp);
  if (NLv == Lv) return false;
  Lv = NLv;
  HP = static_cast<float>(Lv) * 10;
  // HP is renewed first because it is the cap: 73 / 110 becomes 83 / 120, and a jump of several
  // levels still heals only 10.
  NHP = std::min(HP, NHP + 10);
  HPDisp();
  ATK = AttackOfLevel(Lv);
  RenewSumATK();
  return true;
}

void PStatus::HPDisp() {
  // HP is 0 at level 0, so the ratio needs the guard against dividing by zero.
  if (HPSlider) HPSlider->value = HP > 0 ? NHP / HP : 0.f;
  if (HpTx) HpTx->text = HpText(NHP, HP);
}

void PStatus::GDDisp() {
  if (!GDTx || !SavejsonScript) return;
  const auto& v = SavejsonScript->SaveDataClass.SaveDataValue;
  GDTx->text = CurrencyText(v[kGoldSlot], v[kDaiaSlot]);
}

}  // namespace mikiri
