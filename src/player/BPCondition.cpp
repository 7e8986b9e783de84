/*
 * Gathers the scene objects, components and save values that the player's battle code works with,
 * and offers small helpers for stamina, panels and animator flags. Start runs in a fixed order:
 * the player and the two boxes come before the parts below them, the status before the texts and
 * the gauge, the stage before the first panel is entered. Many references may stay null, so the
 * helpers test their pointers before use. SkillButtonSearch and EstatusScriptSearch refresh the
 * buttons and the enemy separately, and the stamina helpers share SumSTCut, which Start sets from
 * the equipped skills.
 */
#include "player/BPCondition.h"

#include <string>
#include <utility>

#include "battle/BFloorBuff.h"
#include "battle/BOperation.h"
#include "data/Loadout.h"
#include "data/PStatus.h"
#include "data/SaveJson.h"
#include "enemy/BAniCollider.h"
#include "enemy/EStatus.h"
#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Bind.h"
#include "platform/Game.h"
#include "platform/Particles.h"
#include "platform/Ui.h"
#include "player/BPoolManaged.h"
#include "player/BSkillButton.h"

namespace mikiri {

namespace {

template <class T>
T* On(SceneObject* o) {
  // A null object gives a null component, so lookups can be chained without a test at each step.
  return o ? o->GetComponent<T>() : nullptr;
}

template <class T>
T* Below(SceneObject* o) {
  return o ? o->GetComponentInChildren<T>(true) : nullptr;
}

SceneObject* Child(SceneObject* parent, const char* name) {
  return parent ? parent->Find(name) : nullptr;
}

// An effect object's sound: its own source first, then one below it.
AudioSource* SoundOf(SceneObject* o) {
  if (!o) return nullptr;
  if (auto* a = o->GetComponent<AudioSource>()) return a;
  return o->GetComponentInChildren<AudioSource>(true);
}

}  // namespace

void BPCondition::Start() {
  Game& g = game();
  Bind bind(*this);
  // 1. The player and the monster (there may be none yet).
  Player = bind.OptionalTag("Player");
  // Without a tagged player this object takes the role, so Player is set for the lookups below.
  if (!Player) Player = &object();
  PPosition = Player->position();
  Enemy = bind.OptionalTag("Enemy");
  // Taken once: EstatusScriptSearch changes the enemy but not this point, so effects for later
  // monsters appear in the same place.
  if (Enemy) EPosition = Enemy->position();

  // 2. The glow and the flash on the player's sprite.
  SceneObject* sprite = bind.Require(Player, "PlayerSprite");
  ptame = bind.Require<ParticleEffect>(sprite, "Ptame");
  pindivicible = bind.Require<ParticleEffect>(sprite, "Indivincible");

  // 3. The effect box and the sound box.
  static constexpr std::pair<AudioSource * BPCondition::*, const char*> kSounds[] = {
      {&BPCondition::WindAudio, "Wind"},
      {&BPCondition::ThunderAudio, "Thunder"},
      {&BPCondition::FireAudio, "Fire"},
      {&BPCondition::ExplodeAudio, "Explosion"},
      {&BPCondition::MasicCircleAudio, "MasicCircleAppear"},
      {&BPCondition::GatherAudio, "Gather"},
      {&BPCondition::ChargeATKAudio, "ChargeATK"},
      {&BPCondition::ShootingStarAudio, "ShootingStar"},
      {&BPCondition::HighSpeedAudio, "HighSpeed"},
      {&BPCondition::HealAudio, "Heal"},
  };
  PEffectBox = bind.RequireTag("PEffectBox");
  AudioBox = bind.RequireTag("AudioBox");
  for (const auto& [field, path] : kSounds)
    this->*field = bind.Require<AudioSource>(AudioBox, path);

  // 4. The effect objects and their parts, found before the objects are hidden (hidden parts
  // are still found). The jump slash hangs on the player, the rest in the effect box.
  struct Effect {
    // Each row names its target fields by pointer to member, so one loop can fill them all. A
    // nullptr in particles or sound also means that there is no such field, and the loop skips it.
    SceneObject* BPCondition::*object;
    bool onPlayer;
    const char* path;
    ParticleEffect* BPCondition::*particles;  // the first one at or below the object
    BAniCollider* BPCondition::*hitBox;       // likewise; nullptr: it has none
    AudioSource* BPCondition::*sound;         // its own source, or one below it
  };
  using C = BPCondition;
  static constexpr Effect kEffects[] = {
      {&C::ChargeATKObj, false, "PaniChargeATK", &C::panichargeATK, &C::BAniColliderScriptChargeATK,
       nullptr},
      {&C::JumpATKObj, true, "PAniJumpSlash", &C::panijumpATK, &C::BAniColliderScriptJumpATK,
       &C::JumpATKAudio},
      {&C::CrossATKObj, false, "PAniCrossSlash", &C::panicrossATK, &C::BAniColliderScriptCrossATK,
       &C::CrossATKAudio},
      {&C::CrossATKSmokeObj, false, "PAniCrossSlashSmoke", &C::panicrosssmoke, nullptr,
       &C::CrossATKSmokeAudio},
      {&C::LastATKOBj, false, "PaniLastATK", &C::panilastATK, &C::BAniColliderScriptLastATK,
       &C::LastATKAudio},
      {&C::SwordRainObj, false, "PaniSwordRain", &C::paniswordrain, &C::BAniColliderScriptSwordRain,
       &C::SwordRainAudio},
      {&C::PCycloneObj, false, "PBigCyclone", &C::panicyclone, nullptr, nullptr},
      {&C::PFireFallObj, false, "PFireFall", &C::panifirefall, nullptr, nullptr},
      {&C::PSanderObj, false, "PMasicsander", &C::panisander, nullptr, nullptr},
      {&C::PSakuraObj, false, "PSakuraSlash", &C::panisakura, nullptr, nullptr},
      {&C::PRainbowObj, false, "PRainbowkira", &C::paniranbow, nullptr, nullptr},
      {&C::PSishoObj, false, "PKensi", &C::panisisho, &C::BAniColliderScriptSisho, nullptr},
      {&C::SlashCircle, false, "Slashcircle", nullptr, &C::BAniColliderScriptSlashCircle,
       &C::SlashcircleAudio},
  };
  for (const Effect& e : kEffects) {
    SceneObject* o = bind.Require(e.onPlayer ? Player : PEffectBox, e.path);
    this->*e.object = o;
    if (e.particles) this->*e.particles = Below<ParticleEffect>(o);
    if (e.hitBox) this->*e.hitBox = Below<BAniCollider>(o);
    if (e.sound) this->*e.sound = SoundOf(o);
  }
  CrossATKAnimator = Below<Animator>(CrossATKObj);
  if (BAniColliderScriptSwordRain)
    SwordRainAudio2 = BAniColliderScriptSwordRain->object().GetComponent<AudioSource>();
  panisemicircle = bind.Require<ParticleEffect>(SlashCircle, "Panisemicircle");
  // Hiding waits for a loop of its own, after the lookups that start from CrossATKObj and
  // SlashCircle. SlashCircle stays shown because the basic attack moves it and plays its particles
  // without activating it.
  for (const Effect& e : kEffects)
    if (e.object != &C::SlashCircle)
      if (SceneObject* o = this->*e.object) o->SetActive(false);

  // 5. The charge slash's ring strikes hard.
  ChargeSlashCircle = bind.RequireTag("ChargeSlashcircle");
  if (auto* hit = Below<BAniCollider>(ChargeSlashCircle)) hit->magnification = 2.5f;

  // 6. Status, animator, monster, afterimages.
  PStatusScript = Player->GetComponent<PStatus>();
  // The status may sit on the tagged player or on this object; the player's own is preferred.
  if (!PStatusScript) PStatusScript = object().GetComponent<PStatus>();
  PAnimator = object().GetComponentInChildren<Animator>();
  EStatusScript = On<EStatus>(Enemy);
  BPoolManagedScript = bind.RequireTag<BPoolManaged>("ShadowPool");

  // 7. The battle screen.
  BattleCanvas = bind.RequireTag("Canvas");
  AllSkillButton = bind.Require(BattleCanvas, "AllSkillButton");
  LvTx = bind.Require<Text>(BattleCanvas, "LvTx");
  HPSlider = bind.Require<Slider>(BattleCanvas, "HPSlider");
  SPSlider = bind.Require<Slider>(BattleCanvas, "SPSlider");
  LvTxDispBattle();
  if (PStatusScript && PStatusScript->HpTx)
    PStatusScript->HpTx->text = HpText(PStatusScript->NHP, PStatusScript->HP);

  // 8. The panels; the battle starts on C.
  StageObj = bind.RequireTag("Stage");
  BFloorBuffScriptA = bind.Require<BFloorBuff>(StageObj, "A");
  BFloorBuffScriptC = bind.Require<BFloorBuff>(StageObj, "C");
  BFloorBuffScriptB = bind.Require<BFloorBuff>(StageObj, "B");
  // Needs StageObj and the C buff from the lines above. As the first arrival on C it also fills
  // CFloor and calls Enter2DGet.
  EnterFloorC();

  // 9. Stamina factors of the equipped skills.
  SaveJsonScript = On<SaveJson>(g.FindWithTag("data"));
  // A slot holding no catalogue entry keeps the neutral factor; so does every slot without
  // a save.
  const Loadout loadout =
      SaveJsonScript ? ReadLoadout(SaveJsonScript->SaveDataClass.SaveDataValue) : Loadout{};
  const auto cut = loadout.StaminaCuts();
  ST1 = cut[0];
  ST2 = cut[1];
  ST3 = cut[2];
  ST4 = cut[3];
  // StaminaAbove and SpendStamina use this combined factor, not the four slot factors above.
  SumSTCut = loadout.StaminaFactor();

  // 10. The hit-point gauge.
  if (HPSlider && PStatusScript && PStatusScript->HP > 0)
    HPSlider->value = PStatusScript->NHP / PStatusScript->HP;

  // 11. The director.
  BOperationScript = On<BOperation>(g.FindWithTag("BattleOperation"));
}

void BPCondition::LvTxDispBattle() {
  // A stored level of 10 is shown as 1, so 12 gives "Lv 3".
  if (LvTx && PStatusScript) LvTx->text = "Lv " + std::to_string(PStatusScript->Lv - 9);
}

void BPCondition::SkillButtonSearch() {
  // The canvas is looked up by tag when BattleCanvas is not filled, and the director is looked up
  // afresh below, so this method does not depend on Start having run.
  SceneObject* canvas = BattleCanvas ? BattleCanvas : game().FindWithTag("Canvas");
  // Child and On pass null along: without a canvas or a row all eight fields become null and the
  // loop below changes nothing.
  SceneObject* row = Child(canvas, "AllSkillButton");
  Skill1Obj = Child(row, "Skill1");
  Skill2Obj = Child(row, "Skill2");
  Skill3Obj = Child(row, "Skill3");
  Skill4Obj = Child(row, "Skill4");
  BSkillButtonS1 = On<BSkillButton>(Skill1Obj);
  BSkillButtonS2 = On<BSkillButton>(Skill2Obj);
  BSkillButtonS3 = On<BSkillButton>(Skill3Obj);
  BSkillButtonS4 = On<BSkillButton>(Skill4Obj);
  // Each button carries the skill the director equipped in its slot.
  if (auto* op = On<BOperation>(game().FindWithTag("BattleOperation"))) {
    const int32_t ids[] = {op->Skill1ID, op->Skill2ID, op->Skill3ID, op->Skill4ID};
    BSkillButton* const buttons[] = {BSkillButtonS1, BSkillButtonS2, BSkillButtonS3,
                                     BSkillButtonS4};
    for (size_t i = 0; i < 4; ++i)
      if (buttons[i]) buttons[i]->SkillButtonID = ids[i];
  }
}

// Needed when the monster changes. If the tag finds nothing, both references become null, and
// PATKProcessing then returns early.
void BPCondition::EstatusScriptSearch() {
  Enemy = game().FindWithTag("Enemy");
  EStatusScript = On<EStatus>(Enemy);
}

float BPCondition::Stamina() const {
  return SPSlider ? static_cast<float>(SPSlider->value) : 0.f;
}

void BPCondition::SetStamina(float value) {
  if (SPSlider) SPSlider->value = value;
}

bool BPCondition::StaminaAbove(float threshold) const {
  // The test is strict and scaled like the cost: with SumSTCut at 0.8 a threshold of 0.1 asks for
  // more than 0.08.
  return Stamina() > threshold * SumSTCut;
}

void BPCondition::SpendStamina(float cost) {
  // No test is made here, so callers check StaminaAbove first, with a threshold at least as high
  // as the cost. Both use the same factor: at factor 1 a step asks for more than 0.1 and takes
  // 0.05, so more than 0.05 is left.
  if (SPSlider) SPSlider->value -= cost * SumSTCut;
}

void BPCondition::RecomputeSumATK() {
  // The moves call this after changing ATKMagnification and entering a panel, so that the total is
  // renewed from the new values.
  if (PStatusScript) PStatusScript->RenewSumATK();
}

void BPCondition::EnterFloor(SceneObject*& marker, const char* panel, BFloorBuff* buff) {
  if (!buff) return;
  // marker is the AFloor, CFloor or BFloor field itself, passed by reference, so filling it makes
  // later arrivals skip this block. If the panel is not found it stays null, and Enter2DGet runs
  // again on the next arrival.
  if (!marker) {
    marker = Child(StageObj, panel);
    buff->Enter2DGet();
  }
  // Runs on each arrival, the first included, and after Enter2DGet. Enter2D can be empty, hence
  // the test before the call.
  if (buff->Enter2D) buff->Enter2D();
}

void BPCondition::EnterFloorA() {
  EnterFloor(AFloor, "A", BFloorBuffScriptA);
}

void BPCondition::EnterFloorC() {
  EnterFloor(CFloor, "C", BFloorBuffScriptC);
}

void BPCondition::EnterFloorB() {
  EnterFloor(BFloor, "B", BFloorBuffScriptB);
}

void BPCondition::SetAnimFlag(const char* flag, bool value) {
  if (PAnimator) PAnimator->SetBool(flag, value);
}

}  // namespace mikiri
