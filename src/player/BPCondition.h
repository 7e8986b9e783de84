#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/SceneObject.h"

namespace mikiri {

class Animator;
class AudioSource;
class BAniCollider;
class BFloorBuff;
class BOperation;
class BPoolManaged;
class BSkillButton;
class EStatus;
class ParticleEffect;
class PStatus;
class SaveJson;
class Slider;
class Text;

// The panels' x and the midpoints that tell which panel the player stands on.
inline constexpr float kPanelAX = -12;
inline constexpr float kPanelCX = -14;
inline constexpr float kPanelBX = -16;
inline constexpr float kBetweenAC = -13;
inline constexpr float kBetweenCB = -15;

// Set on an effect's animator before playing it: the effect strikes once, with the blow its
// action armed, instead of its whole series (the last attack's use of the charge effect).
inline constexpr const char* kStrikeOnceTrigger = "StrikeOnce";

// The player in battle: position on the three panels, steps, hops, jump, basic attack,
// guard, stamina, the invincible counter, the fall, and the defeat of the current enemy.
class BPCondition : public Behaviour {
 public:
  // ---- state other classes read and write ----
  int32_t SkillNo = 0;  // skill button (1 to 4) pressed last
  float SumSTCut = 1;   // smallest stamina factor of the equipped skills
  bool PATKPossible = true;
  bool PMovePossible = true;
  bool PDead = false;
  bool PMoveInvincible = false;      // a one-panel step is under way
  bool PAniNoDM = false;             // hits hurt but cause no flinch
  bool PAniDMOn = false;             // the flinch animation plays
  std::array<bool, 32> Skillcool{};  // per SkillID: ready
  bool FirstSkillGet = false;        // the first Grassland lesson was granted this battle
  int32_t SkillGet = 0;              // boss skill the last defeat taught: 0, or 1 to 6

  // ---- scene references, filled by the set-up ----
  SceneObject* Player = nullptr;
  Ref<SceneObject> Enemy;
  ParticleEffect* ptame = nullptr;         // charge glow
  ParticleEffect* pindivicible = nullptr;  // counter flash
  SceneObject* PEffectBox = nullptr;
  SceneObject* AudioBox = nullptr;
  AudioSource* WindAudio = nullptr;
  AudioSource* ThunderAudio = nullptr;
  AudioSource* FireAudio = nullptr;
  AudioSource* ExplodeAudio = nullptr;
  AudioSource* MasicCircleAudio = nullptr;
  AudioSource* GatherAudio = nullptr;
  AudioSource* ChargeATKAudio = nullptr;
  AudioSource* ShootingStarAudio = nullptr;
  AudioSource* HighSpeedAudio = nullptr;
  AudioSource* HealAudio = nullptr;

  SceneObject* ChargeATKObj = nullptr;
  ParticleEffect* panichargeATK = nullptr;
  BAniCollider* BAniColliderScriptChargeATK = nullptr;
  SceneObject* JumpATKObj = nullptr;
  AudioSource* JumpATKAudio = nullptr;
  ParticleEffect* panijumpATK = nullptr;
  BAniCollider* BAniColliderScriptJumpATK = nullptr;
  SceneObject* CrossATKObj = nullptr;
  Animator* CrossATKAnimator = nullptr;
  AudioSource* CrossATKAudio = nullptr;
  ParticleEffect* panicrossATK = nullptr;
  BAniCollider* BAniColliderScriptCrossATK = nullptr;
  SceneObject* CrossATKSmokeObj = nullptr;
  AudioSource* CrossATKSmokeAudio = nullptr;
  ParticleEffect* panicrosssmoke = nullptr;
  SceneObject* LastATKOBj = nullptr;
  AudioSource* LastATKAudio = nullptr;
  ParticleEffect* panilastATK = nullptr;
  BAniCollider* BAniColliderScriptLastATK = nullptr;
  SceneObject* SwordRainObj = nullptr;
  AudioSource* SwordRainAudio = nullptr;
  AudioSource* SwordRainAudio2 = nullptr;  // the sword-dance hit box's own source
  ParticleEffect* paniswordrain = nullptr;
  BAniCollider* BAniColliderScriptSwordRain = nullptr;
  SceneObject* PCycloneObj = nullptr;
  ParticleEffect* panicyclone = nullptr;
  SceneObject* PFireFallObj = nullptr;
  ParticleEffect* panifirefall = nullptr;
  SceneObject* PSanderObj = nullptr;
  ParticleEffect* panisander = nullptr;
  SceneObject* PSakuraObj = nullptr;
  ParticleEffect* panisakura = nullptr;
  SceneObject* PRainbowObj = nullptr;
  ParticleEffect* paniranbow = nullptr;
  SceneObject* PSishoObj = nullptr;
  ParticleEffect* panisisho = nullptr;
  BAniCollider* BAniColliderScriptSisho = nullptr;
  SceneObject* SlashCircle = nullptr;
  AudioSource* SlashcircleAudio = nullptr;
  ParticleEffect* panisemicircle = nullptr;
  BAniCollider* BAniColliderScriptSlashCircle = nullptr;
  SceneObject* ChargeSlashCircle = nullptr;

  PStatus* PStatusScript = nullptr;
  Animator* PAnimator = nullptr;  // the player's animation state machine
  Ref<EStatus> EStatusScript;
  BPoolManaged* BPoolManagedScript = nullptr;  // afterimages
  SceneObject* BattleCanvas = nullptr;
  SceneObject* AllSkillButton = nullptr;
  Text* LvTx = nullptr;
  Slider* HPSlider = nullptr;
  Slider* SPSlider = nullptr;  // its value is the stamina, 0 to 1
  SceneObject* StageObj = nullptr;
  BFloorBuff* BFloorBuffScriptA = nullptr;
  BFloorBuff* BFloorBuffScriptC = nullptr;
  BFloorBuff* BFloorBuffScriptB = nullptr;
  SceneObject* AFloor = nullptr;  // set on the first arrival on each panel
  SceneObject* CFloor = nullptr;
  SceneObject* BFloor = nullptr;
  SaveJson* SaveJsonScript = nullptr;
  BOperation* BOperationScript = nullptr;
  SceneObject* Skill1Obj = nullptr;
  SceneObject* Skill2Obj = nullptr;
  SceneObject* Skill3Obj = nullptr;
  SceneObject* Skill4Obj = nullptr;
  BSkillButton* BSkillButtonS1 = nullptr;
  BSkillButton* BSkillButtonS2 = nullptr;
  BSkillButton* BSkillButtonS3 = nullptr;
  BSkillButton* BSkillButtonS4 = nullptr;

  BPCondition() { Skillcool.fill(true); }

  // Set-up, after the battle director's: references, stamina factors, texts, panel C.
  void Start() override;
  // Stamina, jump and hop arcs, steps, afterimages.
  void Update(float dt) override;

  // The controls.
  void PATKButton();
  void PJump();
  void PAdvansPosition();
  void PBackPosition();
  // Moves used by the skills.
  void Jump();
  void Padvanceprocessing();
  void Pbackprocessing();
  void ShadowAppear();
  // The guard's button held and let go.
  void PGarde();
  void PGardeRelease();

  // A hit during a step: flash, sound and the counter half a second later.
  void IndivicibleAudio();
  Routine IndibicibleATK();
  // The player falls; "GAME OVER" three seconds later.
  void PDeath();
  Routine PDeathTime();
  // After each hit on the enemy: its defeat, rewards, level-up and boss lessons.
  void PATKProcessing();

  void LvTxDispBattle();
  void SkillButtonSearch();
  void EstatusScriptSearch();

  Routine patk();
  // The jump attack's sound at the top of the jump: six cuts, 0.3 s apart.
  Routine PJAudio();

  // ---- skills, one per skill button (the guard is PGarde / PGardeRelease) ----
  // Each tests its conditions and, when it fires, takes its stamina, starts the pressed
  // button's cool-down circle, marks itself cooling down and starts its sequences.
  // The advance and back slashes (1, 2).
  void PAdvanceATK();
  void PBackATK();
  Routine patkct();
  Routine pbatkct();
  // The charge attacks (3, 4, 5).
  void PChargeATK();
  void PAChargeATK();
  void PBChargeATK();
  Routine pchargeatk();
  Routine pachargeatk();
  Routine pbchargeatk();
  Routine ChaAudio();
  // The jump attacks (6, 7, 8).
  void PJumpATK();
  void PAJumpATK();
  void PBJumpATK();
  Routine PJumpMoveTime();
  Routine PJumpATKTime();
  // The cross attacks (9, 10, 11).
  void PCrossATK();
  void PACrossATK();
  void PBCrossATK();
  Routine PCrossATKTime();
  Routine PACrossATKTime();
  Routine PBCrossATKTime();
  Routine PCrossMoveTime();
  Routine PCrAudio();
  // The slash-through attacks (12, 13, 14) and the last attack (15).
  void PKirisakiATK();
  void PAKirisakiATK();
  void PBKirisakiATK();
  Routine PKirisakiATKTime();
  Routine PAKirisakiATKTime();
  Routine PBKirisakiATKTime();
  void PLastATK();
  Routine PLastATKTime();
  // The sword dance (16) and the heal (25).
  void PSwordRain();
  Routine PswordRainAudio();
  void Heal();
  // The boss skills (26 to 31).
  void PCyclone();
  void PFireFall();
  void PSander();
  void PSakura();
  void PRainbow();
  void PSiSho();
  Routine PCyAudio();
  Routine PFAudio();
  Routine PSanAudio();
  Routine PSaAudio();
  Routine PRAudio();
  Routine PSiAudio();

  // The cover of the skill button pressed last (SkillNo) starts its circle.
  void SkillButtonCool();
  // The level of the skill or buff with this SkillID (0 when not owned).
  int32_t SkillLevel(int32_t skillId) const;
  // How long a skill cools down at a level, and the name of its cool-down sequence
  // ("PCCool" for the charge attack); 0 and nullptr for an id without a cool-down.
  static float CoolDownSeconds(int32_t skillId, int32_t level);
  static const char* CoolDownName(int32_t skillId);

  // The gauge's value (0 when the scene has no gauge).
  float Stamina() const;
  void SetStamina(float value);
  // Where the current move started or ended, and the enemy's fixed point.
  Vec3 RestPosition() const { return PPosition; }
  Vec3 EnemyPoint() const { return EPosition; }
  bool Jumping() const { return PJumpOK; }
  bool Hopping() const { return PAMoveOK || PBMoveOK; }
  bool Stepping() const { return PAOneMoveOK || PBOneMoveOK; }

 private:
  void EnterFloor(SceneObject*& marker, const char* panel, BFloorBuff* buff);
  void EnterFloorA();
  void EnterFloorC();
  void EnterFloorB();
  void RecomputeSumATK();
  bool StaminaAbove(float threshold) const;
  void SpendStamina(float cost);
  void SetAnimFlag(const char* flag, bool value);
  void Arrive(Vec3 at);
  void TeachBossSkill(int32_t skillId, int32_t skillGet);
  // Skills.
  bool CanAct() const { return PATKPossible && !PDead; }
  bool CanMove() const { return PMovePossible && PPosition.y < 1; }
  bool Ready(int32_t skillId) const;
  // Marks a skill cooling down, starts the pressed button's circle and the cool-down.
  void CoolDown(int32_t skillId);
  Routine CoolDownTime(int32_t skillId, float seconds);
  // Arms a hit box, with a new factor or with the one it holds.
  static void Rearm(BAniCollider* hit, float factor);
  static void Rearm(BAniCollider* hit);
  static void Show(SceneObject* effect);
  static void Hide(SceneObject* effect);
  void ShowAtEnemy(SceneObject* effect);
  static void Play(ParticleEffect* particles);
  static void Play(AudioSource* source);
  void Trigger(const char* trigger);
  // A one-panel step under way stops and the player is back where it began.
  void EndStep();
  Routine SlashAfterHop();
  void StartCharge(int32_t skillId, Routine (BPCondition::*release)(), const char* name);
  Routine ChargeRelease(int32_t skillId);
  void HopThenJump(int32_t skillId);
  float CrossStamina(int32_t skillId) const;
  void CrossShow();
  void CrossFromHop(int32_t skillId, float stamina, Routine (BPCondition::*hide)(),
                    const char* hideName);
  void RestartEnemyClock();
  void StartKirisakiMove(int32_t skillId, Routine (BPCondition::*move)(), const char* name);
  Routine KirisakiArrive(Vec3 at, float factor, bool front);
  bool BossSkillFires(int32_t skillId) const;
  void BossSkill(int32_t skillId, SceneObject* effect, ParticleEffect* particles,
                 Routine (BPCondition::*audio)(), const char* audioName);
  SceneObject& Body() const { return Player ? *Player : object(); }

  Vec3 PPosition;  // where the current move started or ended
  Vec3 EPosition;  // where attack effects are placed
  float ST1 = 1, ST2 = 1, ST3 = 1, ST4 = 1;
  bool PJumpOK = false;
  bool PJumpATKOK = false;
  bool PJumpATKAniOK = false;
  float heigt = 0.1f;
  float jumpspeeddown = 0;
  bool PAMoveOK = false;
  bool PBMoveOK = false;
  bool PAOneMoveOK = false;
  bool PBOneMoveOK = false;
  float ShadowCount = 0;
};

}  // namespace mikiri
