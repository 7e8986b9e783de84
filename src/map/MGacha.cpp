/*
 * Carries out a gacha purchase and shows the purse on the panel. GachaDrawY runs the whole
 * purchase in one call: it checks the funds, lets one of three draw methods take the price and
 * make its draws, then starts the effect and saves. MDisplay supplies the chosen gacha number and
 * receives the rarity through a shared field. TxID and i belong to the purchase in progress, and
 * each draw method starts i again from 0.
 */
#include "map/MGacha.h"

#include <string>

#include "data/SaveJson.h"
#include "data/SaveSlots.h"
#include "data/Skills.h"
#include "map/GachaRules.h"
#include "map/MDisplay.h"
#include "map/MapRules.h"
#include "platform/Audio.h"
#include "platform/Bind.h"
#include "platform/Game.h"
#include "platform/Ui.h"

namespace mikiri {

namespace {

// What the purse texts show until they are first written.
constexpr const char* kPlaceholder = "-100";

// An id that FindSkill does not know gives an empty name, so the result text gets a blank instead
// of a null dereference.
std::string NameOf(int32_t id) {
  const SkillData* skill = FindSkill(id);
  return skill ? skill->SkillName : std::string();
}

}  // namespace

void MGacha::Awake() {
  Bind bind(*this);
  MyGoldTx = bind.Require<Text>(&object(), "MyGoldTx");
  MyDaiaTx = bind.Require<Text>(&object(), "MyDaiaTx");
  SceneObject* camera = bind.RequireTag("MainCamera");
  Incorrect = bind.Require<AudioSource>(camera, "AudioBox/Incorrect");
  MDisplayScript = bind.Require<MDisplay>(camera);
  SceneObject* data = bind.RequireTag("data");
  SaveJsonScript = bind.Require<SaveJson>(data);
  ShowPurse();
}

// Looks both texts up again when either is missing or still reads the placeholder, as it does when
// ShowPurse had no save to read from.
void MGacha::SkillBuyDispMGacha() {
  const auto placeholder = [](const Text* t) { return !t || t->text == kPlaceholder; };
  if (placeholder(MyGoldTx) || placeholder(MyDaiaTx)) {
    Bind bind(*this);
    MyGoldTx = bind.Require<Text>(&object(), "MyGoldTx");
    MyDaiaTx = bind.Require<Text>(&object(), "MyDaiaTx");
  }
  ShowPurse();
}

void MGacha::ShowPurse() {
  if (!SaveJsonScript) return;
  const auto& v = SaveJsonScript->SaveDataClass.SaveDataValue;
  if (MyGoldTx) MyGoldTx->text = std::to_string(v[kGoldSlot]);
  if (MyDaiaTx) MyDaiaTx->text = std::to_string(v[kDaiaSlot]);
}

// ---- the purchase ----

void MGacha::GachaDrawY() {
  if (!SaveJsonScript || !MDisplayScript) return;
  // Yes counts once: the first one closes the confirmation (the draw or the refusal both do),
  // and a yes with no confirmation open buys nothing.
  if (!MDisplayScript->GachaPanelYN || !MDisplayScript->GachaPanelYN->activeInHierarchy()) return;
  // Cleared before any draw because TenGachaDraw appends its names; otherwise the last purchase's
  // names would stay in front.
  if (MDisplayScript->GachaGetTx) MDisplayScript->GachaGetTx->text.clear();
  const int32_t gachaNo = MDisplayScript->GachaNo;
  if (!CanAfford(gachaNo, SaveJsonScript->SaveDataClass)) {
    GachaIncorrect();
    return;
  }
  switch (gachaNo) {
    case kNormalGacha:
      NGachaDraw();
      break;
    case kTenGacha:
      TenGachaDraw();
      break;
    case kLuxuryGacha:
      LuxuryDraw();
      break;
    default:
      return;
  }
  MDisplayScript->AllDispOff();
  // The draw must come first: this call picks its sequence from GachaRare, which GachaYN reset
  // when the confirmation opened.
  MDisplayScript->GachaEffectAction();
  // Written last, so the file receives the price and the outcome of the draws together.
  SaveJsonScript->Save(SaveJsonScript->SaveDataClass);
}

// Subtracts without checking; GachaDrawY has already tested the funds.
void MGacha::NGachaDraw() {
  auto& v = SaveJsonScript->SaveDataClass.SaveDataValue;
  v[kGoldSlot] -= kNormalGachaGold;
  if (MyGoldTx) MyGoldTx->text = std::to_string(v[kGoldSlot]);
  i = 0;
  GachaDrawN();
  if (MDisplayScript->GachaGetTx) MDisplayScript->GachaGetTx->text = NameOf(TxID[0]);
}

void MGacha::TenGachaDraw() {
  auto& v = SaveJsonScript->SaveDataClass.SaveDataValue;
  v[kGoldSlot] -= kTenGachaGold;
  if (MyGoldTx) MyGoldTx->text = std::to_string(v[kGoldSlot]);
  i = 0;
  // The draws share one GachaRare, so the ten together lead to a single effect.
  for (int n = 0; n < kTenGachaDraws; ++n) {
    GachaDrawN();
    if (MDisplayScript->GachaGetTx)
      MDisplayScript->GachaGetTx->text += NameOf(TxID[static_cast<size_t>(i)]) + "\n";
    ++i;
  }
}

void MGacha::LuxuryDraw() {
  auto& v = SaveJsonScript->SaveDataClass.SaveDataValue;
  v[kDaiaSlot] -= kLuxuryGachaDaia;
  if (MyDaiaTx) MyDaiaTx->text = std::to_string(v[kDaiaSlot]);
  i = 0;
  TxID[0] = LuxuryDrawStep(band(), SaveJsonScript->SaveDataClass, random(), rarity());
  if (MDisplayScript->GachaGetTx) MDisplayScript->GachaGetTx->text = NameOf(TxID[0]);
}

// Writes at i without a bounds check, so the caller must set i first and keep it within TxID's 11
// entries.
void MGacha::GachaDrawN() {
  TxID[static_cast<size_t>(i)] =
      NormalDrawStep(band(), SaveJsonScript->SaveDataClass, random(), rarity());
}

void MGacha::GachaIncorrect() {
  if (Incorrect) Incorrect->PlayOneShot();
  MDisplayScript->SkillBuy();
}

// Returned by reference so that a draw step works directly on the field GachaEffectAction reads.
int32_t& MGacha::rarity() {
  return MDisplayScript->GachaRare;
}

// Read afresh for each draw; a highest cleared stage of 37 gives (37 - 15) / 10 + 2 = band 4.
int32_t MGacha::band() const {
  return ProgressBand(SaveJsonScript->SaveDataClass.SaveDataValue[kHighestClearedSlot]);
}

}  // namespace mikiri
