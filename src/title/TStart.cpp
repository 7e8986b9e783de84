/*
 * Drives the title screen from its entrance to the scene change. Awake binds the objects the scene
 * has built, hides the figures, panel and buttons, and starts a routine that brings in the figures
 * and then the start button. From there the handlers go to the map, ask for confirmation, start
 * the demonstration, or write a fresh save and open the story, whose taps advance Story until the
 * battle loads. The ways out share Leave, which sets left_; the handlers that call it test that
 * flag first, so a second tap cannot request another scene.
 */
#include "title/TStart.h"

#include <string>

#include "ads/Ads.h"
#include "data/SaveJson.h"
#include "data/SaveSlots.h"
#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Bind.h"
#include "platform/Camera.h"
#include "platform/Game.h"
#include "platform/Ui.h"
#include "title/Load.h"

namespace mikiri {

namespace {

constexpr const char* kCaptionTexts[TStart::kCaptions] = {
    "日常的に村や町が襲撃され、食料や金品が\n強奪されている",
    "とある村にとても強い剣士がいた",
    "その村を魔物がいくら襲撃しようと\n強い剣士には歯が立たず、追い返されていた",
    "剣士が気に食わない魔物達はなんとか\n打ち負かしてやろうと1000匹で村を襲撃した",
    "さすがに剣士もその数に圧倒され\nもう終わりかと覚悟を決めた",
    "しかし、剣士は鬼神のような強さで魔物を\n蹴散らし全ての魔物を倒してしまった",
    "一匹残らず倒してしまったのだ",
    "この日から剣士は伝説の剣豪と\n呼ばれるようになった",
    "剣豪はこの村にいると村人が危険だと判断し\n旅に出ることにしたのだった",
    "若者　：　くぅ～いつ聞いてもかっこいいな！",
    "若者　：　おれもいつか伝説の剣豪のように\n強くなってやるぜ！！",
    "若者　：　こうしちゃおれん。今日もさっそく\n修行に行くぜ！！！  ",
};

// What the story's first screen says, in the title's place and at this size.
constexpr const char* kStoryOpening = "世界では魔物が暴れまわっている";
constexpr int kStoryFontSize = 40;
// The background once the young swordsman speaks: the Grassland, where he trains.
constexpr const char* kTrainingGround = "Map/Grassland";
constexpr int32_t kTutorialStage = 9;

void Show(SceneObject* o, bool shown) {
  if (o) o->SetActive(shown);
}

}  // namespace

std::string_view TStart::Caption(int story) {
  return story >= 0 && story < kCaptions ? kCaptionTexts[story] : std::string_view();
}

// ---- set-up ----

void TStart::Awake() {
  Bind bind(*this);
  SceneObject* data = bind.RequireTag("data");
  SaveJsonScript = bind.Require<SaveJson>(data);
  LoadScript = bind.Require<Load>(data);
  AdManagerScript = bind.Optional<Ads>(data);

  MainCamera = bind.RequireTag("MainCamera");
  cloud = bind.Require<SpriteRenderer>(MainCamera, "cloud");
  player = bind.Require(MainCamera, "player");
  Sisho = bind.Require(MainCamera, "Sisho");
  TitleBGM = bind.Optional<AudioSource>(MainCamera, "AudioBox/Title");
  Canvas = bind.RequireTag("Canvas");
  Panel = bind.Require(Canvas, "Panel");
  AllViewButton = bind.Require(Canvas, "AllViewButton");
  StartButton = bind.Require(Canvas, "StartButton");
  TitleTx = bind.Require(Canvas, "TitleTx");
  TitleTxTx = bind.Require<Text>(TitleTx);
  TitleTxAni = bind.Require<Animator>(TitleTx);
  TitleTxsub = bind.Require(TitleTx, "TitleTxsub");

  for (SceneObject* o : {player, Sisho, Panel, AllViewButton, StartButton}) Show(o, false);
  Show(TitleTx, true);
  Show(TitleTxsub, true);
  // Until this trigger comes, the animator's Wait state holds the title 360 units above its place.
  if (TitleTxAni) TitleTxAni->SetTrigger("start");
  if (TitleBGM) TitleBGM->Play();
  StartRoutine(StartButtonActive(), "StartButtonActive");
}

// The title's entrance takes 1.1 seconds, so it has settled when the figures appear at 1.4; the
// start button follows at about 1.9.
Routine TStart::StartButtonActive() {
  co_await Seconds(1.4f);
  Show(player, true);
  Show(Sisho, true);
  co_await Seconds(0.5f);
  Show(StartButton, true);
}

// Needs SaveJsonScript, which the callers here test first. A selector of 9 answers true; 11 or the
// demonstration's -2 answers false.
bool TStart::NewPlayer() const {
  const int32_t selector = SaveJsonScript->SaveDataClass.SaveDataValue[kStageSelectorSlot];
  return selector >= 0 && selector <= kTutorialStage;
}

// ---- continue, start over ----

void TStart::TMapSceneChange() {
  if (left_ || !SaveJsonScript) return;
  if (NewPlayer()) {
    FirstPlayY();
    return;
  }
  Leave("Map");
}

void TStart::FirstPlay() {
  if (left_ || !SaveJsonScript) return;
  // The panel warns of lost progress; a save still at the tutorial skips the question.
  if (NewPlayer()) {
    FirstPlayY();
    return;
  }
  Show(Panel, true);
}

void TStart::FirstPlayY() {
  if (left_ || !SaveJsonScript) return;
  SaveJsonScript->SaveForFirst();
  Show(StartButton, false);
  Show(Panel, false);
  Show(AllViewButton, true);
  Show(TitleTxsub, false);
  Show(player, false);
  Show(Sisho, false);
  // The title's own label carries the story, so its size drops from 150 to 40.
  if (TitleTxTx) {
    TitleTxTx->fontSize = kStoryFontSize;
    TitleTxTx->text = kStoryOpening;
  }
}

void TStart::FirstPlayN() {
  Show(Panel, false);
}

// ---- the story ----

void TStart::OpeningStory() {
  if (left_) return;
  // Tested before the array is read, so the index below stays within 0 to 11.
  if (Story >= kCaptions) {
    Leave("Battle");
    return;
  }
  if (TitleTxTx) TitleTxTx->text = kCaptionTexts[Story];
  if (Story == kPlayerSpeaks) {
    if (cloud) cloud->sprite = resources().LoadSprite(kTrainingGround);
    if (player) {
      // The step is relative: (-5.6, -0.6) becomes (1.66, -2.1). Story moves on with every
      // caption, so it is added only once.
      player->localPosition = player->localPosition + kPlayerStep;
      player->SetActive(true);
    }
  }
  ++Story;
}

// ---- the demonstration ----

void TStart::MovieDemo() {
  if (left_ || !SaveJsonScript) return;
  // A reference, so the stage and skills written below are already in SaveDataClass when it is
  // saved.
  auto& v = SaveJsonScript->SaveDataClass.SaveDataValue;
  v[kStageSelectorSlot] = kDemoStage;
  // kDemoSkills has four entries, so kSkillSlotCount must not exceed four.
  for (size_t k = 0; k < kSkillSlotCount; ++k) v[kFirstSkillSlot + k] = kDemoSkills[k];
  SaveJsonScript->Save(SaveJsonScript->SaveDataClass);
  Leave("Battle");
}

void TStart::Leave(const char* scene) {
  // Set before the load is requested, because taps can still arrive until the scene switches.
  left_ = true;
  if (AdManagerScript) AdManagerScript->BannerDestroy();
  if (LoadScript) LoadScript->LoadCanvasAppear();
  game().LoadScene(scene);
}

}  // namespace mikiri
