/*
 * Runs one battle from scene set-up to the exit. Awake gathers the scene's objects, applies the
 * saved loadout and spawns the first monster; a MonsterAppear call then either places the next one
 * by the spawn table or, once MAppearCount has passed 4, goes to StageClear, which leads to a
 * talk, a won skill or the clear panel. The exit buttons run through LeaveBy, which may put an
 * interstitial in between, and end in Leave, which saves before it loads the next scene.
 * MAppearCount, TalkingStage, SkillGet and the two leaving flags carry the progress from call to
 * call.
 */
#include "battle/BOperation.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "ads/Ads.h"
#include "ads/OpenUrl.h"
#include "battle/BFloorBuff.h"
#include "battle/BattleRules.h"
#include "battle/SpawnTable.h"
#include "data/Loadout.h"
#include "data/PStatus.h"
#include "data/SaveJson.h"
#include "enemy/EStatus.h"
#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Bind.h"
#include "platform/Camera.h"
#include "platform/Game.h"
#include "platform/Ui.h"
#include "player/BPCondition.h"
#include "title/Load.h"

namespace mikiri {

namespace {

// Boss skills whose bonus lasts the whole battle while equipped in any slot.
enum class Bonus { STHealUp, ATK, DamageCut, Exp, Gold };
struct BossSkillBonus {
  int32_t skillID;
  Bonus bonus;
};
// The table holds no amounts: SetUpBossSkillBonuses works them out by one formula from the saved
// level of each skillID.
constexpr BossSkillBonus kBossSkillBonuses[] = {
    {26, Bonus::STHealUp},   // Grassland
    {27, Bonus::ATK},        // Volcano
    {28, Bonus::DamageCut},  // Snowyfield: damage taken cut by 10 % and 1 % per level
    {29, Bonus::Exp},        // Desert
    {30, Bonus::Gold},       // Castle
};

// The icon of a catalogue entry, or none for an id the catalogue does not have.
Sprite IconOf(Resources& resources, int32_t skillID) {
  const SkillData* skill = FindSkill(skillID);
  return skill ? resources.LoadSprite(skill->TexturePath) : Sprite{};
}

// Accepts null, so optional scene parts can be passed without a check by the caller.
void Show(SceneObject* o, bool shown) {
  if (o) o->SetActive(shown);
}

void SetText(SceneObject* o, std::string_view text) {
  if (!o) return;
  if (auto* t = o->GetComponent<Text>()) t->text = std::string(text);
}

}  // namespace

// ---- set-up ----

void BOperation::Awake() {
  Bind bind(*this);
  // 1. Listener, persistent object, banner.
  AudioLisner = bind.RequireTag("AudioLisner");
  dataObj = bind.RequireTag("data");
  SaveJsonScript = bind.Require<SaveJson>(dataObj);
  LoadScript = bind.Require<Load>(dataObj);
  AdManagerScript = bind.Optional<Ads>(dataObj);
  OpenUrlScript = bind.Require<OpenUrl>(dataObj);
  // RegisterAdCalls dereferences the manager unchecked, so it may run only inside this test.
  if (AdManagerScript) {
    RegisterAdCalls();
    AdManagerScript->RequestBanner();
  }

  // 2. The battle screen's panels, all hidden until they are due.
  static constexpr std::pair<SceneObject * BOperation::*, const char*> kCanvasParts[] = {
      {&BOperation::AllSkillButton, "AllSkillButton"},
      {&BOperation::BClearPanel, "BClearPanel"},
      {&BOperation::StageClearTx, "StateClearTx"},
      {&BOperation::TownMoveButton, "TownMoveButton"},
      {&BOperation::MovieBox, "MovieBox"},
      {&BOperation::BCPanel, "BCPanel"},
      {&BOperation::BCPanelTx1, "BCPanelTx1"},
      {&BOperation::BCPanelTx2, "BCPanelTx2"},
      {&BOperation::BCPanelButton, "BCPanelButton"},
      {&BOperation::BTalkingPanel, "BTalkingPanel"},
      {&BOperation::BTalkingTx, "BTalkingTx"},
      {&BOperation::BTalkingRight, "BTalkingRight"},
      {&BOperation::Sisho, "Sisho"},
      {&BOperation::ReviwCanvas, "ReviwCanvas"},
      {&BOperation::PauseButton, "PauseButton"},
  };
  BattleCanvas = bind.RequireTag("Canvas");
  // The paths are resolved from BattleCanvas, which must be found first; the three lookups after
  // the loop start in turn from panels the loop has filled in.
  for (const auto& [field, path] : kCanvasParts) this->*field = bind.Require(BattleCanvas, path);
  NextStoryButton = bind.Require(TownMoveButton, "NextStoryButton");
  TalkWindow = bind.Optional(BTalkingPanel, "TalkWindow");
  ClearRewardsTx = bind.Optional(BClearPanel, "ClearRewardsTx");
  // MovieBox and PauseButton are not in this list: the video check decides about the first, and
  // the second is hidden after the player is found.
  for (SceneObject* o :
       {BCPanelTx1, BCPanelTx2, BCPanelButton, BCPanel, BClearPanel, StageClearTx, NextStoryButton,
        TownMoveButton, ReviwCanvas, BTalkingRight, Sisho, BTalkingPanel})
    Show(o, false);

  // 3. Sounds and the player.
  static constexpr std::pair<AudioSource * BOperation::*, const char*> kSounds[] = {
      {&BOperation::KatanaClash, "KatanaClash"}, {&BOperation::Trumpet, "Trumpet"},
      {&BOperation::NBattle, "NBattle"},         {&BOperation::BBattle, "BBattle"},
      {&BOperation::Ending, "Ending"},
  };
  AudioBox = bind.RequireTag("AudioBox");
  for (const auto& [field, path] : kSounds)
    this->*field = bind.Require<AudioSource>(AudioBox, path);
  Player = bind.RequireTag("Player");
  PStatusScript = bind.Require<PStatus>(Player);
  // The totals at the start of the battle; RewardsText subtracts them from the totals at the
  // clear.
  if (PStatusScript) {
    startExp_ = PStatusScript->exp;
    startLv_ = PStatusScript->Lv;
  }
  if (SaveJsonScript) {
    const auto& v = SaveJsonScript->SaveDataClass.SaveDataValue;
    startGold_ = v[kGoldSlot];
    startDaia_ = v[kDaiaSlot];
  }
  BPConditionScript = bind.Require<BPCondition>(Player);
  Show(PauseButton, false);

  // 4. Stage: the backdrop comes with the first monster; the video offer only when a video
  // is ready.
  StageObj = bind.RequireTag("Stage");
  Background = bind.Require<SpriteRenderer>(StageObj, "background");
  Heart = bind.Require(StageObj, "Heart");
  SishoDance = bind.Require(StageObj, "SishoDance");
  // The set-up below cannot go on without these (each one missing is logged above).
  if (!SaveJsonScript || !LoadScript || !PStatusScript || !BPConditionScript || !Background ||
      !BTalkingPanel) {
    game().log().Error(
        "BOperation: the battle is not set up, its scene lacks what is logged above");
    return;
  }
  // PlaceMonster reports to the spawn table whether a backdrop is set, so the sprite has to be
  // emptied before the first MonsterAppear.
  Background->sprite = {};
  Show(SishoDance, false);
  if (!AdManagerScript || !AdManagerScript->AdMovieLoaded) {
    Show(MovieBox, false);
    Show(Heart, false);
  }

  SetUpFloorPanels();                      // 5
  SetUpSkillButtons();                     // 6
  BPConditionScript->SkillButtonSearch();  // 7
  SetUpBossSkillBonuses();                 // 8
  // Set before MonsterAppear, so that the value is in place when the first monster's EnemyStart
  // runs.
  MonsterPowerUp =
      StagePowerUp(SaveJsonScript->SaveDataClass.SaveDataValue[kStageSelectorSlot]);  // 9
  // Must come before WishBattleArt, which measures the body of the monster placed here and looks
  // ahead from the count this call has raised.
  MonsterAppear();                                                                    // 10
  WishBattleArt();

  // 11. The curtain goes and time runs, unless the first monster brought a talk that the
  // battle waits for.
  LoadScript->LoadCanvasVanish();
  game().SetTimeScale(BTalkingPanel->activeSelf() ? 0.f : 1.f);
  // PlaceMonster, run inside MonsterAppear, may have chosen the clip, so the music starts only
  // after it.
  if (NBattle && !NBattle->isPlaying()) NBattle->Play();
}

void BOperation::SetUpFloorPanels() {
  // Names, positions and loadout.panels share one index, and the order is A, C, B: the second
  // saved panel is "C", not "B".
  static constexpr const char* kNames[] = {"A", "C", "B"};
  static constexpr Vec3 kPositions[] = {kFloorPanelA, kFloorPanelC, kFloorPanelB};
  const Loadout loadout = ReadLoadout(SaveJsonScript->SaveDataClass.SaveDataValue);
  for (size_t i = 0; i < kPanelSlotCount; ++i) {
    SceneObject* panel = game().Instantiate(kFloorBuffTemplate, StageObj);
    if (!panel) return;
    panel->name = kNames[i];
    panel->SetPosition(kPositions[i]);
    panel->localRotation = {kFloorPanelTilt, 0, 0};
    const int32_t buff = loadout.panels[i];
    if (auto* sprite = panel->GetComponentInChildren<SpriteRenderer>(true)) {
      sprite->sprite = IconOf(resources(), buff);
      sprite->size = kFloorPanelSize;
    }
    // Enter2DGet picks its operation from this number, so it has to be set before the player first
    // arrives on the panel.
    panel->GetComponent<BFloorBuff>()->FloorBuffID = buff;
  }
}

void BOperation::SetUpSkillButtons() {
  const Loadout loadout = ReadLoadout(SaveJsonScript->SaveDataClass.SaveDataValue);
  int32_t* const ids[] = {&Skill1ID, &Skill2ID, &Skill3ID, &Skill4ID};
  for (size_t i = 0; i < kSkillSlotCount; ++i) {
    const int32_t skill = loadout.skills[i];
    *ids[i] = skill;
    SceneObject* button = game().Instantiate(kSkillButtonTemplate, AllSkillButton);
    // Goes on with the next slot instead of returning, because the remaining skill IDs must be
    // stored even when no button can be made.
    if (!button) continue;
    button->name = "Skill" + std::to_string(i + 1);
    if (auto* rt = button->GetComponent<RectTransform>())
      rt->anchoredPosition = kSkillButtonPosition[i];
    const Sprite icon = IconOf(resources(), skill);
    for (const char* part : {"Image", "HydeImage"})
      if (SceneObject* o = button->Find(part))
        if (auto* image = o->GetComponent<Image>()) image->sprite = icon;
  }
}

// Adds onto the fields of PStatus and onto SkillexpUP and SkillgoldUP, so it must run once per
// battle; a second call would count each equipped bonus twice.
void BOperation::SetUpBossSkillBonuses() {
  const Loadout loadout = ReadLoadout(SaveJsonScript->SaveDataClass.SaveDataValue);
  const auto& levels = SaveJsonScript->SaveDataClass.SaveSkillBuff;
  for (const BossSkillBonus& b : kBossSkillBonuses) {
    if (!loadout.Equips(b.skillID)) continue;
    // At level 5 the amount is 0.1 + 0.05 = 0.15: a SkillATK of 1 becomes 1.15, and a
    // SkillDamageCut of 1 becomes 0.85.
    const float amount = 0.1f + 0.01f * static_cast<float>(levels[static_cast<size_t>(b.skillID)]);
    switch (b.bonus) {
      case Bonus::STHealUp:
        PStatusScript->SkillSTHealUp += amount;
        break;
      case Bonus::ATK:
        PStatusScript->SkillATK += amount;
        break;
      case Bonus::DamageCut:
        // Lessons have no cap; past level 90 the cut would turn hits into heals.
        PStatusScript->SkillDamageCut = std::max(0.f, PStatusScript->SkillDamageCut - amount);
        break;
      case Bonus::Exp:
        SkillexpUP += amount;
        break;
      case Bonus::Gold:
        SkillgoldUP += amount;
        break;
    }
  }
}

// ---- monsters ----

void BOperation::MonsterAppear() {
  // PlaceMonster raises the count with each monster, so the call that finds it above 4 spawns
  // nothing and ends the battle.
  if (MAppearCount > 4) {
    StageClear();
    return;
  }
  BPConditionScript->PATKPossible = true;
  // PlaceMonster dresses the object held in this field, so the field is filled first.
  AppearMonster = game().Instantiate(Monster);
  if (!AppearMonster) return;  // no monster template: logged by the engine
  AppearMonster->SetPosition(EnemyPosition);
  AppearMonster->localRotation = {};
  PlaceMonster();

  SceneObject* enemy = game().FindWithTag("Enemy");
  EStatusScript = enemy ? enemy->GetComponent<EStatus>() : nullptr;
  // Comes after PlaceMonster, so MonsterNum and the picture are already those of the new monster.
  if (EStatusScript) EStatusScript->EnemyStart();
}

// What the monsters still to come may wear, at the size the first one is drawn, and the
// scenery the table may bring: a window's renderer makes it ready while the battle plays,
// so that a new monster shows at once.
void BOperation::WishBattleArt() {
  auto* body =
      AppearMonster ? AppearMonster->GetComponentInChildren<SpriteRenderer>(true) : nullptr;
  if (!body) return;
  const Vec3 own = body->object().localScale;
  // Both values are divisors below.
  if (own.x == 0 || own.y == 0) return;
  // The world scale contains the body's own scale, and dividing takes it out. With size 2, own
  // scale 0.5 and world scale 1.5 the unit is 2 * 1.5 / 0.5 = 6, so a kind with scale 0.4 is
  // wished at 2.4.
  const Vec3 world = body->object().lossyScale();
  // The body's size without its own scale, which each kind sets.
  const Vec2 unit{body->size.x * world.x / own.x, body->size.y * world.y / own.y};
  // flipX and a negative unit width each mirror the picture, and both together cancel out. The
  // result travels as the sign of the wished width.
  const bool mirrored = body->flipX != (unit.x < 0);
  auto wishAt = [this](const Sprite& sprite, Vec2 size) {
    if (sprite) game().WishArt({sprite, size});
  };
  auto wishLike = [&](const SpriteRenderer* like, std::string_view path) {
    if (!like || path.empty()) return;
    const Vec3 s = like->object().lossyScale();
    wishAt(resources().LoadSprite(path), {like->size.x * s.x, like->size.y * s.y});
  };
  const auto& v = SaveJsonScript->SaveDataClass.SaveDataValue;
  SpawnInput in;
  in.stageSelector = v[kStageSelectorSlot];
  in.highestCleared = v[kHighestClearedSlot];
  // Keeps each sheet after its first load, as several decisions may name the same one.
  std::map<std::string_view, std::vector<Sprite>> sheets;
  // A picture is wished once per scale; the same picture at another scale is drawn at another size
  // and counts as a new wish.
  std::set<std::pair<std::string, float>> wished;
  // Starts at the next monster, since PlaceMonster has already counted the first, and ends at 4,
  // the last count that spawns. The tutorial's extra 5 puts the count past the end, and nothing is
  // wished.
  for (int count = MAppearCount; count <= 4; ++count) {
    in.MAppearCount = count;
    for (const SpawnDecision& d : PossibleSpawns(in)) {
      Sprite look;
      if (!d.spritePath.empty()) {
        look = resources().LoadSprite(d.spritePath);
      } else if (!d.sheet.empty() && !d.spriteName.empty()) {
        auto sheet = sheets.find(d.sheet);
        if (sheet == sheets.end())
          sheet = sheets.emplace(d.sheet, resources().LoadAll(d.sheet)).first;
        for (const Sprite& s : sheet->second)
          if (s.name == d.spriteName) look = s;
      }
      // A spriteScale of 1 means that the decision sets no scale, as in PlaceMonster; the size
      // then follows the scale the first monster has.
      const float scale = d.spriteScale != 1.0f ? d.spriteScale : own.x;
      if (look && wished.emplace(look.path, scale).second)
        wishAt(look, {std::fabs(unit.x * scale) * (mirrored ? -1.f : 1.f),
                      std::fabs(unit.y * (d.spriteScale != 1.0f ? d.spriteScale : own.y))});
      // Scenery is wished at the size of the renderer that will show it, because a new backdrop or
      // floor only swaps the sprite there.
      wishLike(Background, d.backdrop);
      for (const char* name : {"GroundA", "GroundC", "GroundB"})
        if (SceneObject* block = StageObj->Find(name))
          wishLike(block->GetComponent<SpriteRenderer>(), d.floor);
    }
  }
}

// Asks the spawn table for a decision, based on the save and on what earlier monsters left behind,
// then applies the parts the decision fills in. An empty part leaves the present backdrop, music,
// floor or sheet as it is.
void BOperation::PlaceMonster() {
  const auto& v = SaveJsonScript->SaveDataClass.SaveDataValue;
  SpawnInput in;
  in.stageSelector = v[kStageSelectorSlot];
  in.MAppearCount = MAppearCount;
  in.backdropSet = static_cast<bool>(Background->sprite);
  in.sheetLoaded = !sprites.empty();
  in.highestCleared = v[kHighestClearedSlot];
  // Raised after the input is filled, so the table sees this monster's own number, and before the
  // early return below, so that a battle with an unknown selector still reaches its clear.
  MAppearCount += 1;
  const auto d = DecideSpawn(in, [this](int m, int n) { return random().Range(m, n); });
  if (!d) return;  // a selector the table does not know: the template's monster as it is

  MonsterNum = d->MonsterNum;
  if (!d->backdrop.empty()) Background->sprite = resources().LoadSprite(d->backdrop);
  if (!d->music.empty() && NBattle) NBattle->clip = std::string(d->music);
  if (!d->floor.empty()) {
    // The earth blocks under the three panels take the area's own.
    for (const char* name : {"GroundA", "GroundC", "GroundB"})
      if (SceneObject* block = StageObj->Find(name))
        if (auto* sr = block->GetComponent<SpriteRenderer>())
          sr->sprite = resources().LoadSprite(d->floor);
  }
  // The sheet stays in the field after this call: a later decision may give a sprite name without
  // a sheet and is then served from the one loaded earlier.
  if (!d->sheet.empty()) sprites = resources().LoadAll(d->sheet);
  if (auto* body = AppearMonster->GetComponentInChildren<SpriteRenderer>(true)) {
    if (!d->spriteName.empty()) {
      // A name missing from the sheet leaves the monster without a picture.
      body->sprite = {};
      for (const Sprite& s : sprites)
        if (s.name == d->spriteName) body->sprite = s;
    } else if (!d->spritePath.empty()) {
      body->sprite = resources().LoadSprite(d->spritePath);
    }
    if (d->spriteScale != 1.0f) {
      body->object().localScale.x = d->spriteScale;
      body->object().localScale.y = d->spriteScale;
    }
  }

  if (d->tutorialTalk) {
    MAppearCount += 5;  // its defeat leads straight to the clear
    PStatusScript->SPSlider->value = 1;
    // The open panel is also what Awake looks at when it sets the time scale at the end of set-up;
    // it keeps time stopped for the first monster's talk.
    Show(BTalkingPanel, true);
    game().SetTimeScale(0);
  }
  if (d->lastBossTalk) {
    if (NBattle) NBattle->Stop();
    if (BBattle) BBattle->Play();
    SetText(BTalkingTx, kLastBossTalkLine);
    TalkingStage = kLastBossTalkingStage;
    Show(BTalkingPanel, true);
    game().SetTimeScale(0);
  }
}

// ---- the clear ----

void BOperation::StageClear() {
  // A player who has died gets no clear: the return comes before RecordClear and before any panel
  // is shown.
  if (BPConditionScript->PDead) return;
  auto& save = SaveJsonScript->SaveDataClass;
  const ClearRecord record =
      RecordClear(save.SaveDataValue, SaveJsonScript->SaveDataClassVer1.InfTower1);
  // A talk of 0 leaves TalkingStage as it was, and the switch below goes by that field rather than
  // by the record.
  if (record.talk != 0) {
    TalkingStage = record.talk;
    SetText(BTalkingTx, ClearTalkOpening(record.talk));
    if (record.talk == 65) {
      if (BBattle) BBattle->Stop();
      if (Ending) Ending->Play();
      TalkingCount = 0;
    }
  }

  switch (TalkingStage) {
    case 15:
    case 25:
    case 35:
    case 45:
    case 55:
    case 65:
      TalkingPanelApper();
      if (TalkingStage == 65) {
        if (auto* a = Sisho->GetComponent<Animator>()) a->SetTrigger("thin");
        if (auto* rt = Sisho->GetComponent<RectTransform>()) rt->anchoredPosition = {241, -114};
      }
      return;  // the talk's end brings what follows
    default:
      break;
  }
  // A won skill is shown first; closing its panel calls BPanelTxClear, which then brings the clear
  // panel.
  if (BPConditionScript->SkillGet > 0)
    SkillGetTx();
  else
    ShowClearPanel();
}

void BOperation::ShowRewards() {
  if (ClearRewardsTx) SetText(ClearRewardsTx, RewardsText());
}

std::string BOperation::RewardsText() const {
  if (!PStatusScript || !SaveJsonScript) return {};
  const auto& v = SaveJsonScript->SaveDataClass.SaveDataValue;
  // Sums over a whole battle fit: each reward is capped at the int range where it is added.
  const int64_t exp = static_cast<int64_t>(PStatusScript->exp) - startExp_;
  const int64_t gold = static_cast<int64_t>(v[kGoldSlot]) - startGold_;
  const int64_t daia = static_cast<int64_t>(v[kDaiaSlot]) - startDaia_;
  std::string text = fmt::format("経験値 +{}　ゴールド +{}", std::max<int64_t>(exp, 0),
                                 std::max<int64_t>(gold, 0));
  if (daia > 0) text += fmt::format("　ダイア +{}", daia);
  // Levels are shown 9 lower than they are stored: going from 10 to 12 reads "Lv 1 → Lv 3".
  if (PStatusScript->Lv > startLv_)
    text += fmt::format("\nレベルアップ！ Lv {} → Lv {}", startLv_ - 9, PStatusScript->Lv - 9);
  return text;
}

void BOperation::ShowClearPanel() {
  ShowRewards();
  Show(BClearPanel, true);
  Show(StageClearTx, true);
  Show(TownMoveButton, true);
  // The button for the next battle is offered only for selectors below zero.
  if (SaveJsonScript->SaveDataClass.SaveDataValue[kStageSelectorSlot] < 0)
    Show(NextStoryButton, true);
}

void BOperation::SkillGetTx() {
  const int32_t got = BPConditionScript->SkillGet;
  if (got < 1 || got > 6) return;
  // The values 1 to 6 stand for catalogue ids 26 to 31, so a SkillGet of 2 shows skill 27.
  const SkillData* skill = FindSkill(25 + got);
  if (!skill) return;
  SetText(BCPanelTx1, "獲得スキル　：　" + skill->SkillName);
  SetText(BCPanelTx2, skill->SkillDesc);
  for (SceneObject* o : {BCPanelTx1, BCPanelTx2, BCPanelButton, BCPanel}) Show(o, true);
  // Marks the skill as shown; without this BPanelTxClear would open the same panel again at each
  // press.
  BPConditionScript->SkillGet = 0;
}

void BOperation::BPanelTxClear() {
  // A value other than 0 means a won skill has not been shown yet, so it takes precedence over the
  // clear panel.
  if (BPConditionScript->SkillGet != 0) {
    SkillGetTx();
    return;
  }
  for (SceneObject* o : {BCPanelTx1, BCPanelTx2, BCPanelButton, BCPanel}) Show(o, false);
  ShowClearPanel();
}

// ---- leaving ----

void BOperation::BMapChangeInterstitial() {
  // Type and method are the same pair that RegisterAdCalls registers, here and in the two methods
  // below, so an exit ends in the same method with or without an interstitial.
  LeaveBy(Ads::kExitToMap, &BOperation::BMapSceneChange);
}

void BOperation::BCombatAgainInterstitial() {
  LeaveBy(Ads::kExitFightAgain, &BOperation::BCombatAgain);
}

void BOperation::BNextStoryInterstitial() {
  LeaveBy(Ads::kExitNextFloor, &BOperation::NextStory);
}

void BOperation::RegisterAdCalls() {
  Ads& ads = *AdManagerScript;
  ads.OnInterstitialClosed(Ads::kExitToMap, *this, [this] { BMapSceneChange(); });
  ads.OnInterstitialClosed(Ads::kExitFightAgain, *this, [this] { BCombatAgain(); });
  ads.OnInterstitialClosed(Ads::kExitNextFloor, *this, [this] { NextStory(); });
  ads.OnRewarded(Ads::kRewardHeal, *this, [this] { MovieHeal(); });
}

void BOperation::LeaveBy(int32_t interstitialType, void (BOperation::*exit)()) {
  // Lets the first press win: a second one would draw another random number and could start a
  // second exit.
  if (leaving_) return;
  leaving_ = true;
  if (AdManagerScript) AdManagerScript->BannerDestroy();
  // Drawn whether or not an ad manager is there, so the game's draws stay the same.
  const int r = random().Range(0, 5);
  const bool adsRemoved = SaveJsonScript->SaveDataClassVer1.Ad >= kAdsRemovedAt;
  // A draw of 0, 1 or 2 leaves at once; a higher one goes on to the interstitial if ads are not
  // removed and a manager exists.
  if (r < 3 || adsRemoved || !AdManagerScript) {
    (this->*exit)();
    return;
  }
  LoadScript->LoadCanvasAppear();
  // Set before the show call, because the close handlers are registered by type and this exit has
  // to be the one that runs.
  AdManagerScript->InterstitialType = interstitialType;
  // Nothing loaded means no close event will come: leave now rather than wait forever.
  if (!AdManagerScript->InterstitialShow()) (this->*exit)();
}

void BOperation::BMapSceneChange() {
  Leave("Map");
}

void BOperation::BCombatAgain() {
  Leave("Battle");
}

void BOperation::NextStory() {
  // Leave makes the same test, but too late for this method: a repeated call would already have
  // raised the floor once more.
  if (left_) return;
  // Only a tower battle has a next floor; the demonstration just starts again.
  auto& tower = SaveJsonScript->SaveDataClassVer1.InfTower1;
  if (SaveJsonScript->SaveDataClass.SaveDataValue[kStageSelectorSlot] == kTowerStage)
    tower[kTowerFloorSlot] = OneMore(tower[kTowerFloorSlot]);
  Leave("Battle");
}

void BOperation::Leave(const char* scene) {
  // Separate from leaving_, which is already true when an interstitial's close handler arrives
  // here. This flag makes sure that saving and loading happen once.
  if (left_) return;
  left_ = true;
  LoadScript->LoadCanvasAppear();
  // Experience is gathered in PStatus during the battle and must be copied into the save data
  // before Save, or the battle's gain would be lost. Gold needs no such step, as RewardsText
  // shows: its total is in the save data already.
  SaveJsonScript->SaveDataClass.SaveDataValue[kExpSlot] = PStatusScript->exp;
  SaveJsonScript->Save(SaveJsonScript->SaveDataClass);
  SaveJsonScript->SaveVer1(SaveJsonScript->SaveDataClassVer1);
  // The store outlives the scene, so these two would otherwise carry this battle's values into the
  // next one.
  SaveJsonScript->MovieExpUp = 1;
  SaveJsonScript->MovieGoldUp = 1;
  game().LoadScene(scene);
}

// ---- healing video ----

void BOperation::MoviePreparation6() {
  if (!AdManagerScript) return;
  // Chosen before the video plays, since the reward handlers are registered by type; this one
  // leads to MovieHeal.
  AdManagerScript->RewardType = Ads::kRewardHeal;
  AdManagerScript->AdMoviePlay();
}

void BOperation::MovieHeal() {
  PStatusScript->NHP = PStatusScript->HP;
  PStatusScript->HPDisp();
  PStatusScript->SPSlider->value = 1;
  if (BPConditionScript->HealAudio) BPConditionScript->HealAudio->PlayOneShot();
  // Withdraws the offer in the same way as Awake does when no video is ready.
  Show(MovieBox, false);
  Show(Heart, false);
}

// ---- pause and time ----

void BOperation::TimeStop() {
  // Unlike TimeStopAll it notes no earlier scale, so a TimeRevive that follows directly sets time
  // to 1. A TimeStopAll in between would note 0 and give back 0.
  game().SetTimeScale(0);
}

// The pause gives back the time it found: a talk that waits with time stopped (the tutorial,
// the last boss's entrance) still waits after the pause, rather than letting the monster
// attack behind the panel. Going to the background pauses twice; the first pause counts.
void BOperation::TimeStopAll() {
  // If time ran at 1, the first pause notes 1. A second pause finds the 0 set by the first, and
  // noting that would leave the battle frozen after TimeRevive.
  if (!paused_) scaleBeforePause_ = game().time().timeScale();
  paused_ = true;
  game().SetTimeScale(0);
  Show(AudioLisner, false);
  Show(PauseButton, true);
}

void BOperation::TimeRevive() {
  Show(AudioLisner, true);
  // Reads paused_ before it is cleared below; without a pause to undo, time simply runs at 1.
  game().SetTimeScale(paused_ ? scaleBeforePause_ : 1.f);
  paused_ = false;
  Show(PauseButton, false);
}

void BOperation::OnApplicationPause(bool) {
  // The argument is ignored: the call pauses whether the application goes or comes back, and the
  // battle stays paused until TimeRevive.
  TimeStopAll();
}

}  // namespace mikiri
