#include "player/BPCondition.h"

#include <string>

#include "battle/BFloorBuff.h"
#include "battle/BOperation.h"
#include "data/Loadout.h"
#include "data/PStatus.h"
#include "data/SaveJson.h"
#include "enemy/BAniCollider.h"
#include "enemy/EStatus.h"
#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Game.h"
#include "platform/Particles.h"
#include "platform/Ui.h"
#include "player/BPoolManaged.h"
#include "player/BSkillButton.h"

namespace mikiri {

namespace {

template <class T>
T* On(SceneObject* o) {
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
  // 1. The player and the monster.
  Player = g.FindWithTag("Player");
  if (!Player) Player = &object();
  PPosition = Player->position();
  Enemy = g.FindWithTag("Enemy");
  if (Enemy) EPosition = Enemy->position();

  // 2. The glow and the flash on the player's sprite.
  SceneObject* sprite = Child(Player, "PlayerSprite");
  ptame = On<ParticleEffect>(Child(sprite, "Ptame"));
  pindivicible = On<ParticleEffect>(Child(sprite, "Indivincible"));

  // 3. The effect box and the sound box.
  PEffectBox = g.FindWithTag("PEffectBox");
  AudioBox = g.FindWithTag("AudioBox");
  WindAudio = On<AudioSource>(Child(AudioBox, "Wind"));
  ThunderAudio = On<AudioSource>(Child(AudioBox, "Thunder"));
  FireAudio = On<AudioSource>(Child(AudioBox, "Fire"));
  ExplodeAudio = On<AudioSource>(Child(AudioBox, "Explosion"));
  MasicCircleAudio = On<AudioSource>(Child(AudioBox, "MasicCircleAppear"));
  GatherAudio = On<AudioSource>(Child(AudioBox, "Gather"));
  ChargeATKAudio = On<AudioSource>(Child(AudioBox, "ChargeATK"));
  ShootingStarAudio = On<AudioSource>(Child(AudioBox, "ShootingStar"));
  HighSpeedAudio = On<AudioSource>(Child(AudioBox, "HighSpeed"));
  HealAudio = On<AudioSource>(Child(AudioBox, "Heal"));

  // 4. The effect objects: parts first, then hidden (hidden parts are still found).
  ChargeATKObj = Child(PEffectBox, "PaniChargeATK");
  panichargeATK = Below<ParticleEffect>(ChargeATKObj);
  BAniColliderScriptChargeATK = Below<BAniCollider>(ChargeATKObj);

  JumpATKObj = Child(Player, "PAniJumpSlash");
  JumpATKAudio = SoundOf(JumpATKObj);
  panijumpATK = Below<ParticleEffect>(JumpATKObj);
  BAniColliderScriptJumpATK = Below<BAniCollider>(JumpATKObj);

  CrossATKObj = Child(PEffectBox, "PAniCrossSlash");
  CrossATKAnimator = Below<Animator>(CrossATKObj);
  CrossATKAudio = SoundOf(CrossATKObj);
  panicrossATK = Below<ParticleEffect>(CrossATKObj);
  BAniColliderScriptCrossATK = Below<BAniCollider>(CrossATKObj);

  CrossATKSmokeObj = Child(PEffectBox, "PAniCrossSlashSmoke");
  CrossATKSmokeAudio = SoundOf(CrossATKSmokeObj);
  panicrosssmoke = Below<ParticleEffect>(CrossATKSmokeObj);

  LastATKOBj = Child(PEffectBox, "PaniLastATK");
  LastATKAudio = SoundOf(LastATKOBj);
  panilastATK = Below<ParticleEffect>(LastATKOBj);
  BAniColliderScriptLastATK = Below<BAniCollider>(LastATKOBj);

  SwordRainObj = Child(PEffectBox, "PaniSwordRain");
  SwordRainAudio = SoundOf(SwordRainObj);
  paniswordrain = Below<ParticleEffect>(SwordRainObj);
  BAniColliderScriptSwordRain = Below<BAniCollider>(SwordRainObj);
  if (BAniColliderScriptSwordRain)
    SwordRainAudio2 = BAniColliderScriptSwordRain->object().GetComponent<AudioSource>();

  PCycloneObj = Child(PEffectBox, "PBigCyclone");
  panicyclone = Below<ParticleEffect>(PCycloneObj);
  PFireFallObj = Child(PEffectBox, "PFireFall");
  panifirefall = Below<ParticleEffect>(PFireFallObj);
  PSanderObj = Child(PEffectBox, "PMasicsander");
  panisander = Below<ParticleEffect>(PSanderObj);
  PSakuraObj = Child(PEffectBox, "PSakuraSlash");
  panisakura = Below<ParticleEffect>(PSakuraObj);
  PRainbowObj = Child(PEffectBox, "PRainbowkira");
  paniranbow = Below<ParticleEffect>(PRainbowObj);
  PSishoObj = Child(PEffectBox, "PKensi");
  panisisho = Below<ParticleEffect>(PSishoObj);
  BAniColliderScriptSisho = Below<BAniCollider>(PSishoObj);

  SlashCircle = Child(PEffectBox, "Slashcircle");
  SlashcircleAudio = SoundOf(SlashCircle);
  panisemicircle = On<ParticleEffect>(Child(SlashCircle, "Panisemicircle"));
  BAniColliderScriptSlashCircle = Below<BAniCollider>(SlashCircle);

  for (SceneObject* o :
       {ChargeATKObj, JumpATKObj, CrossATKObj, CrossATKSmokeObj, LastATKOBj, SwordRainObj,
        PCycloneObj, PFireFallObj, PSanderObj, PSakuraObj, PRainbowObj, PSishoObj})
    if (o) o->SetActive(false);

  // 5. The charge slash's ring strikes hard.
  ChargeSlashCircle = g.FindWithTag("ChargeSlashcircle");
  if (auto* hit = Below<BAniCollider>(ChargeSlashCircle)) hit->magnification = 2.5f;

  // 6. Status, animator, monster, afterimages.
  PStatusScript = Player->GetComponent<PStatus>();
  if (!PStatusScript) PStatusScript = object().GetComponent<PStatus>();
  PAnimator = object().GetComponentInChildren<Animator>();
  EStatusScript = On<EStatus>(Enemy);
  BPoolManagedScript = On<BPoolManaged>(g.FindWithTag("ShadowPool"));

  // 7. The battle screen.
  BattleCanvas = g.FindWithTag("Canvas");
  AllSkillButton = Child(BattleCanvas, "AllSkillButton");
  LvTx = On<Text>(Child(BattleCanvas, "LvTx"));
  HPSlider = On<Slider>(Child(BattleCanvas, "HPSlider"));
  SPSlider = On<Slider>(Child(BattleCanvas, "SPSlider"));
  LvTxDispBattle();
  if (PStatusScript && PStatusScript->HpTx)
    PStatusScript->HpTx->text = HpText(PStatusScript->NHP, PStatusScript->HP);

  // 8. The panels; the battle starts on C.
  StageObj = g.FindWithTag("Stage");
  BFloorBuffScriptA = On<BFloorBuff>(Child(StageObj, "A"));
  BFloorBuffScriptC = On<BFloorBuff>(Child(StageObj, "C"));
  BFloorBuffScriptB = On<BFloorBuff>(Child(StageObj, "B"));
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
  SumSTCut = loadout.StaminaFactor();

  // 10. The hit-point gauge.
  if (HPSlider && PStatusScript && PStatusScript->HP > 0)
    HPSlider->value = PStatusScript->NHP / PStatusScript->HP;

  // 11. The director.
  BOperationScript = On<BOperation>(g.FindWithTag("BattleOperation"));
}

void BPCondition::LvTxDispBattle() {
  if (LvTx && PStatusScript) LvTx->text = "Lv " + std::to_string(PStatusScript->Lv - 9);
}

void BPCondition::SkillButtonSearch() {
  SceneObject* canvas = BattleCanvas ? BattleCanvas : game().FindWithTag("Canvas");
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
  return Stamina() > threshold * SumSTCut;
}

void BPCondition::SpendStamina(float cost) {
  if (SPSlider) SPSlider->value -= cost * SumSTCut;
}

void BPCondition::RecomputeSumATK() {
  if (PStatusScript) PStatusScript->RenewSumATK();
}

void BPCondition::EnterFloor(SceneObject*& marker, const char* panel, BFloorBuff* buff) {
  if (!buff) return;
  if (!marker) {
    marker = Child(StageObj, panel);
    buff->Enter2DGet();
  }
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
