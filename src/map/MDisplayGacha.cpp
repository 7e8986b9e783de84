// The map controller's part of the gacha: the confirmation, the effect that the master's
// training shows after a purchase, the result and the probability panels.
#include <string>

#include "ads/Ads.h"
#include "map/GachaRules.h"
#include "map/MDisplay.h"
#include "map/MGacha.h"
#include "platform/Audio.h"
#include "platform/Bind.h"
#include "platform/Game.h"
#include "platform/Particles.h"
#include "platform/Ui.h"

namespace mikiri {

namespace {

void Show(SceneObject* o, bool shown) {
  if (o) o->SetActive(shown);
}

void PlayOnce(AudioSource* sound) {
  if (sound) sound->PlayOneShot();
}

// How each rarity's effect ends: its sound, its marker, the master's word and his pose.
struct RarityShow {
  AudioSource* sound;
  SceneObject* marker;
  const char* speech;
  SceneObject* pose;
};

}  // namespace

void MDisplay::BindGacha(Bind& bind) {
  MGachaScript = bind.Require<MGacha>(SkillBuyPanel);
  if (!GachaEffect) return;
  Sishosa = bind.Require(GachaEffect, "Sishosa");
  Sishosl = bind.Require(GachaEffect, "Sishosl");
  Sishore = bind.Require(GachaEffect, "Sishore");
  Sishobo = bind.Require(GachaEffect, "Sishobo");
  AdvanceMap = bind.Require(GachaEffect, "Advance");
  Bikkuri = bind.Require(GachaEffect, "bikkuri");
  Onpu = bind.Require(GachaEffect, "onpu");
  Inspiration = bind.Require(GachaEffect, "inspiration");
  Smoke1 = bind.Require<ParticleEffect>(GachaEffect, "smoke1");
  Smoke2 = bind.Require<ParticleEffect>(GachaEffect, "smoke2");
  Smoke3 = bind.Require<ParticleEffect>(GachaEffect, "smoke3");
  Smoke4 = bind.Require<ParticleEffect>(GachaEffect, "smoke4");
  Slash = bind.Require<ParticleEffect>(GachaEffect, "Slash");
}

// ---- the confirmation ----

void MDisplay::GachaYNN() {
  GachaYN(kNormalGacha);
}

void MDisplay::GachaYNTenN() {
  GachaYN(kTenGacha);
}

void MDisplay::GachaYNL() {
  GachaYN(kLuxuryGacha);
}

void MDisplay::GachaYN(int32_t gachaNo) {
  GachaRare = kGachaNoRarity;
  Show(GachaPanelYN, true);
  GachaNo = gachaNo;
  NowStagePosition = MainCamera->localPosition;
}

void MDisplay::GachaPanelYNOff() {
  Show(GachaPanelYN, false);
}

// ---- the effect ----

void MDisplay::GachaEffectAction() {
  MainCamera->localPosition = GachaPosition;
  if (AdManagerScript) AdManagerScript->BannerDestroy();
  switch (GachaRare) {
    case kGachaNormal:
      StartRoutine(GachaN(), "GachaN");
      break;
    case kGachaRare:
      StartRoutine(GachaR(), "GachaR");
      break;
    case kGachaSuperRare:
      StartRoutine(GachaSR(), "GachaSR");
      break;
    default:
      break;
  }
}

Routine MDisplay::GachaN() {
  return GachaSequence(kGachaNormal);
}

Routine MDisplay::GachaR() {
  return GachaSequence(kGachaRare);
}

Routine MDisplay::GachaSR() {
  return GachaSequence(kGachaSuperRare);
}

Routine MDisplay::GachaSequence(int32_t rarity) {
  const RarityShow shows[] = {{Tirin, Bikkuri, "師匠　：　あくびがでるわい", Sishosl},
                              {Shakin1, Onpu, "師匠　：　読みかけの本を忘れてたわい", Sishore},
                              {Shakin2, Inspiration, "師匠　：　・・・・", Sishobo}};
  const RarityShow show = shows[rarity - kGachaNormal];
  // Each puff of smoke moves by a fresh offset from where it stands, so it drifts from draw to
  // draw.
  const auto puff = [this](ParticleEffect* smoke) {
    const float x = random().Range(-1.f, 1.f);
    const float y = random().Range(-1.f, 1.f);
    if (!smoke) return;
    smoke->object().localPosition = smoke->object().localPosition + Vec3{x, y, 0};
    smoke->Play();
  };

  // The master offers a lesson.
  const float x = random().Range(-1.f, 1.f);
  const float y = random().Range(-1.f, 1.f);
  if (TalkingText) TalkingText->text = "師匠　：　わしが稽古してやろう";
  Show(TalkingPanel, true);
  if (Town) Town->Stop();
  PlayOnce(Heart);
  co_await Seconds(3);

  Show(TalkingPanel, false);
  Show(AdvanceMap, true);
  co_await Seconds(0.5f);

  // Four clashes in the smoke; the first puff takes the offset drawn with the lesson.
  if (Smoke1) {
    Smoke1->object().localPosition = Smoke1->object().localPosition + Vec3{x, y, 0};
    Smoke1->Play();
  }
  PlayOnce(KatanaClash);
  co_await Seconds(0.2f);
  puff(Smoke4);
  PlayOnce(KatanaClash);
  co_await Seconds(0.2f);
  puff(Smoke3);
  PlayOnce(KatanaClash);
  co_await Seconds(0.2f);
  puff(Smoke2);
  PlayOnce(KatanaClash);
  co_await Seconds(0.6f);

  // The rarity shows itself, then the last cut.
  PlayOnce(show.sound);
  co_await Seconds(0.1f);
  Show(show.marker, true);
  co_await Seconds(0.5f);
  Show(show.marker, false);
  co_await Seconds(0.3f);
  if (Slash) Slash->Play();
  PlayOnce(LastATK);
  co_await Seconds(0.5f);

  // The master's word, in his answering pose.
  if (TalkingText) TalkingText->text = show.speech;
  Show(TalkingPanel, true);
  Show(Sishosa, false);
  Show(show.pose, true);
  Show(AdvanceMap, false);
  co_await Seconds(2);

  Show(GachaGetPanel, true);
  Show(TalkingPanel, false);
}

void MDisplay::GachaBackButton() {
  if (AdManagerScript) AdManagerScript->RequestBanner();
  if (Town) Town->Play();
  MainCamera->localPosition = NowStagePosition;
  SkillBuy();
  Show(Sishosa, true);
  for (SceneObject* pose : {Sishosl, Sishore, Sishobo}) Show(pose, false);
}

// ---- the chances ----

void MDisplay::ProbaBillityNomal() {
  ShowProbability(false);
}

void MDisplay::ProbaBillityLuxury() {
  ShowProbability(true);
}

void MDisplay::ShowProbability(bool luxury) {
  if (ProbabillityNameTx) ProbabillityNameTx->text.clear();
  if (ProbabillityTx) ProbabillityTx->text = ProbabilityText(luxury, CStageChoice);
  Show(ProbabllityBackButton, true);
  Show(ProbabillityPanel, true);
}

void MDisplay::ProbabillityBackButtonOff() {
  Show(ProbabllityBackButton, false);
}

}  // namespace mikiri
