#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "enemy/EnemyRoster.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/SceneObject.h"

namespace mikiri {

class Animator;
class AudioSource;
class BAniCollider;
class BOperation;
class BPCondition;
class ParticleEffect;
class SaveJson;
class SpriteRenderer;

// The monster on the stage: its numbers, its three attack effects with their sounds, the
// attack clock and its death. One per monster object; the next monster is a new object.
class EStatus : public Behaviour {
 public:
  SaveJson* SaveJsonScript = nullptr;
  BPCondition* BPConditoinScript = nullptr;
  BOperation* BOperationScript = nullptr;
  Animator* EAnimator = nullptr;
  float random = 1;                                    // the last draw of the attack choice
  std::string SkillPath;                               // template of the effect being loaded
  std::function<void()> ESkill1, ESkill2, ESkill3;     // the attack of each slot
  std::function<void()> ESAudio1, ESAudio2, ESAudio3;  // the sounds of each slot's attack
  SceneObject* AudioBox = nullptr;

  // Sound players, children of the "AudioBox" object, bound by the effect loaders.
  AudioSource* SlashHeavy = nullptr;
  AudioSource* UltraSonic = nullptr;
  AudioSource* Wind = nullptr;
  AudioSource* Scales = nullptr;
  AudioSource* Bite = nullptr;
  AudioSource* Explosion = nullptr;
  AudioSource* Trumpet = nullptr;
  AudioSource* Flash = nullptr;
  AudioSource* Fire = nullptr;
  AudioSource* Zizizi = nullptr;
  AudioSource* Water = nullptr;
  AudioSource* Splash = nullptr;
  AudioSource* Jumpatk = nullptr;
  AudioSource* MasicCircle = nullptr;
  AudioSource* Gather = nullptr;
  AudioSource* Thunder = nullptr;
  AudioSource* Chargeatk = nullptr;
  AudioSource* ShootingStar = nullptr;

  // The three attack effects and what is bound on them. An effect (or its hit box) can be
  // destroyed before the monster, by its own animation's end or by a test; these then read
  // as empty rather than as freed memory.
  Ref<SceneObject> ESkill1Obj;
  Ref<SceneObject> ESkill2Obj;
  Ref<SceneObject> ESkill3Obj;
  Ref<ParticleEffect> ES1Particle;
  Ref<ParticleEffect> ES2Particle;
  Ref<ParticleEffect> ES3Particle;
  Ref<BAniCollider> ES1BAniColliderScript;
  Ref<BAniCollider> ES2BAniColliderScript;
  Ref<BAniCollider> ES3BAniColliderScript;
  Ref<Animator> SkillAnimator;                         // slot 2's effect, for MoveATK2
  SpriteRenderer* BackgroundSpriteRenderer = nullptr;  // darkened by the boss specials

  float EHP = 0;
  float EATK = 0;
  float ESPEED = 0;
  int32_t Eexp = 0;
  float EATKTime = 0;
  int32_t EGold = 0;
  int32_t Rack = 95;
  bool EDeath = false;

  // The kind EnemyStart set up (-1000 before it ran); kept for tools and logs.
  int MonsterNum = -1000;

  // The battle director calls this once, right after creating the monster.
  void EnemyStart();

  void Start() override;
  void Update(float dt) override;

  // Attack routines, bound to ESkill1..ESkill3 by the roster.
#define MIKIRI_DECLARE(name) void name();
  MIKIRI_ENEMY_ATTACKS(MIKIRI_DECLARE)
  // Effect loaders: each creates one effect in the first empty slot.
  MIKIRI_EFFECT_LOADERS(MIKIRI_DECLARE)
  // Sound routines: each starts its schedule of one-shots.
  MIKIRI_ENEMY_SOUNDS(MIKIRI_DECLARE)
#undef MIKIRI_DECLARE

  // Creates the template at SkillPath in the first empty effect slot.
  void SetSkill();

  // Timed sequences of the three slots: 0.2 s, then the effect and its sounds.
  Routine ATK1Time();
  Routine ATK2Time();
  Routine ATK3Time();
  // The title's demonstration: four scripted attacks.
  Routine MovieSkill();
  // Closing sequences of the boss specials.
  Routine BigCycloneTime();
  Routine FireFallTime();
  Routine MasicsanderTime();
  Routine SakuraSlashTime();
  Routine RainbowkiraTime();
  Routine KensiTime();

  // The player controller declared the monster defeated.
  void EnemyDeath();
  // The end of the death animation.
  void EnemyDestroy();

  // The routine bound to an attack, sound or loader of the roster.
  std::function<void()> AttackRoutine(EnemyAttack attack);
  std::function<void()> SoundRoutine(EnemySound sound);
  void RunLoader(EffectLoader loader);

 private:
  Routine PlaySchedule(EnemySound sound);
  void StartSchedule(EnemySound sound);
  void PlaceAndArm(int slot, Vec3 position, bool move);
  void SlotAttack(int slot, const Vec3* offsetFromPlayer);
  void DarkenStage(bool dark);
  float PanelDrawX(float playerX, bool* atPlayer);
  SceneObject* PlayerObject() const;
};

}  // namespace mikiri
