/*
 * Runs the monster on the stage from set-up to death. EnemyStart takes the kind from the battle
 * director, loads its effects into three slots, binds an attack and a sound schedule to each slot
 * and scales the stats. Update then fills EATKTime at a rate set by ESPEED and, once it is full,
 * draws one slot's attack. Ordinary attacks wait in a coroutine before their particles and sounds
 * start, while the boss specials play at once and leave a coroutine to light the stage again.
 * EnemyDeath empties the slots that waiting coroutines test, and EnemyDestroy removes the monster
 * and asks the director for the next.
 */
#include "enemy/EStatus.h"

#include <array>
#include <cstddef>

#include "battle/BOperation.h"
#include "data/SaveJson.h"
#include "enemy/BAniCollider.h"
#include "enemy/EnemyEffects.h"
#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Camera.h"
#include "platform/Game.h"
#include "platform/Particles.h"
#include "player/BPCondition.h"

namespace mikiri {
namespace {

// Sound players by SoundPlayer.
constexpr std::array<AudioSource * EStatus::*, kSoundPlayerCount> kSoundFields = {
    &EStatus::SlashHeavy, &EStatus::UltraSonic,  &EStatus::Wind,    &EStatus::Scales,
    &EStatus::Bite,       &EStatus::Explosion,   &EStatus::Trumpet, &EStatus::Flash,
    &EStatus::Fire,       &EStatus::Zizizi,      &EStatus::Water,   &EStatus::Splash,
    &EStatus::Jumpatk,    &EStatus::MasicCircle, &EStatus::Gather,  &EStatus::Thunder,
    &EStatus::Chargeatk,  &EStatus::ShootingStar};

// EATKTime gains ESPEED times this rate per second, so attacks come about 600 / (60 * ESPEED)
// seconds apart: 10 seconds at ESPEED 1, 4 seconds at ESPEED 2.5.
constexpr float kTimerRate = 60.0f;
constexpr float kTimerFull = 600.0f;
constexpr float kEffectDelay = 0.2f;
constexpr Vec3 kAbovePlayer{0, 3, 0};
constexpr Vec3 kCrossSlashOffset{0, -0.5f, 0};
constexpr float kFloorEffectY = -1.2f;  // the bosses' floor effects stand this low
constexpr Vec3 kFireFallFirst{-13, 6.59f, 0.5f};
constexpr Vec3 kFireFallSecond{-15.3f, 6.59f, 0.5f};
constexpr Color kStageDark{30 / 255.0f, 30 / 255.0f, 30 / 255.0f, 149 / 255.0f};
constexpr Color kStageLight{1, 1, 1, 149 / 255.0f};

// A save array can be shorter than the slot asked for; the fallback then stands in, so a missing
// difficulty reads as 1 and a missing tower floor as -1.
int32_t SlotOr(const std::vector<int32_t>& slots, size_t i, int32_t fallback) {
  return i < slots.size() ? slots[i] : fallback;
}

}  // namespace

// ---- set-up ----

void EStatus::Start() {
  if (SceneObject* player = game().FindWithTag("Player")) {
    BPConditoinScript = player->GetComponent<BPCondition>();
    if (BPConditoinScript) BPConditoinScript->EstatusScriptSearch();
  }
  EAnimator = object().GetComponent<Animator>();
  EDeath = false;
}

void EStatus::EnemyStart() {
  Game& g = game();
  if (SceneObject* player = g.FindWithTag("Player"))
    BPConditoinScript = player->GetComponent<BPCondition>();
  if (SceneObject* director = g.FindWithTag("BattleOperation"))
    BOperationScript = director->GetComponent<BOperation>();
  if (SceneObject* data = g.FindWithTag("data")) SaveJsonScript = data->GetComponent<SaveJson>();
  // Needed before the loaders run, because LoadEffect looks for the sound players among the
  // children of this box. Without a box they are bound to null and their cues stay silent.
  AudioBox = g.FindWithTag("AudioBox");

  if (BPConditoinScript) {
    BPConditoinScript->EstatusScriptSearch();
    BPConditoinScript->PATKPossible = true;
  }

  EnemyScaling scaling;
  if (BOperationScript) {
    MonsterNum = BOperationScript->MonsterNum;
    scaling.MonsterPowerUp = BOperationScript->MonsterPowerUp;
    scaling.SkillexpUP = BOperationScript->SkillexpUP;
    scaling.SkillgoldUP = BOperationScript->SkillgoldUP;
  }
  if (SaveJsonScript) {
    const auto& values = SaveJsonScript->SaveDataClass.SaveDataValue;
    scaling.stageSelector = SlotOr(values, kStageSelectorSlot, 0);
    scaling.difficulty = SlotOr(values, kDifficultySlot, 1);
    scaling.towerFloor = SlotOr(SaveJsonScript->SaveDataClassVer1.InfTower1, kTowerFloorSlot, -1);
    scaling.MovieExpUp = SaveJsonScript->MovieExpUp;
    scaling.MovieGoldUp = SaveJsonScript->MovieGoldUp;
  }

  // A kind the roster does not know keeps its zero stats and loads nothing.
  EnemyRow stats{MonsterNum, "", "", 0, 0, 0, 0, 0};
  if (const EnemyRow* row = FindEnemyRow(MonsterNum)) stats = *row;
  // Stats and attacks are looked up separately. A kind without an attack row leaves the ESkill
  // functions empty, which is why Update and MovieSkill test them before calling.
  if (const EnemyAttackRow* attacks = FindEnemyAttackRow(MonsterNum)) {
    // Each loader fills the first empty slot, so their order in the row decides which effect
    // serves skill[0], skill[1] and skill[2]. They must run before SkillAnimator is taken from
    // slot 2 below.
    for (EffectLoader loader : attacks->effect) RunLoader(loader);
    ESkill1 = AttackRoutine(attacks->skill[0]);
    ESkill2 = AttackRoutine(attacks->skill[1]);
    ESkill3 = AttackRoutine(attacks->skill[2]);
    ESAudio1 = SoundRoutine(attacks->audio[0]);
    ESAudio2 = SoundRoutine(attacks->audio[1]);
    ESAudio3 = SoundRoutine(attacks->audio[2]);
    if (Has(attacks->extra, EnemyExtra::Background)) {
      if (SceneObject* stage = g.FindWithTag("Stage"))
        if (SceneObject* background = stage->Find("background"))
          BackgroundSpriteRenderer = background->GetComponent<SpriteRenderer>();
    }
    if (Has(attacks->extra, EnemyExtra::SkillAnimator) && ESkill2Obj)
      SkillAnimator = ESkill2Obj->GetComponent<Animator>();
    if (Has(attacks->extra, EnemyExtra::MovieSkill)) StartRoutine(MovieSkill(), "MovieSkill");
  }

  const EnemyStats scaled = ScaleEnemyStats(stats, scaling);
  EHP = scaled.EHP;
  EATK = scaled.EATK;
  ESPEED = scaled.ESPEED;
  Eexp = scaled.Eexp;
  EGold = scaled.EGold;
  Rack = scaled.Rack;
}

// ---- attack clock ----

void EStatus::Update(float dt) {
  EATKTime += ESPEED * dt * kTimerRate;
  if (EATKTime > kTimerFull && !EDeath) {
    // The bands do not follow the slot order: below 4 is slot 1, above 7 is slot 2, and 4 to 7
    // with both ends is slot 3. A draw of 5.2 therefore triggers EATK3 and runs ESkill3. The first
    // band is 3.1 wide, the other two 3.
    const float r = Behaviour::random().Range(0.9f, 10.0f);
    random = r;
    if (r < 4) {
      if (EAnimator) EAnimator->SetTrigger("EATK");
      if (ESkill1) ESkill1();
    } else if (r > 7) {
      if (EAnimator) EAnimator->SetTrigger("EATK2");
      if (ESkill2) ESkill2();
    } else {
      if (EAnimator) EAnimator->SetTrigger("EATK3");
      if (ESkill3) ESkill3();
    }
    // Whatever went past 600 is dropped rather than carried over, so one update starts at most one
    // attack, even after a long dt.
    EATKTime = 0;
  }
}

Routine EStatus::MovieSkill() {
  ESPEED = 0;
  // A defeated monster attacks no more: a script that went on would pull its body out of the
  // death animation, and the end of that animation is what brings the next monster.
  struct Scripted {
    float waitBefore;
    const char* trigger;
    int slot;
  };
  static constexpr Scripted kScript[] = {
      {3, "EATK2", 2}, {5, "EATK3", 3}, {4, "EATK1", 1}, {5, "EATK2", 2}};
  // The waits add up, so the attacks come 3, 8, 12 and 17 seconds after the script starts, on
  // slots 2, 3, 1 and 2. Death is tested after each wait because it can come during one.
  for (const Scripted& attack : kScript) {
    co_await Seconds(attack.waitBefore);
    if (EDeath) co_return;
    if (EAnimator) EAnimator->SetTrigger(attack.trigger);
    const std::function<void()>& run = attack.slot == 1   ? ESkill1
                                       : attack.slot == 2 ? ESkill2
                                                          : ESkill3;
    if (run) run();
  }
}

// ---- death ----

void EStatus::EnemyDeath() {
  // Slot 1 has two trigger names, EATK from the attack clock and EATK1 from MovieSkill, so both
  // have to be reset.
  if (auto* anim = object().GetComponent<Animator>()) {
    // An attack pose still waiting would come before the death; it no longer happens.
    for (const char* attack : {"EATK", "EATK1", "EATK2", "EATK3"}) anim->ResetTrigger(attack);
    anim->SetTrigger("Death");
  }
  // With the clock empty and no speed to fill it, Update cannot reach another attack, whatever
  // EDeath says; this method does not set that flag.
  EATKTime = 0;
  ESPEED = 0;
  // The objects are destroyed through the slots first and the slots emptied after. ATK1Time to
  // ATK3Time test their slot when they wake, so an attack still in its delay ends without
  // particles or sound.
  for (Ref<SceneObject>* slot : {&ESkill1Obj, &ESkill2Obj, &ESkill3Obj}) {
    if (*slot) game().Destroy(**slot);
    *slot = nullptr;
  }
  // Sequences still waiting find nothing to play.
  ES1Particle = ES2Particle = ES3Particle = nullptr;
  ES1BAniColliderScript = ES2BAniColliderScript = ES3BAniColliderScript = nullptr;
  SkillAnimator = nullptr;
}

void EStatus::EnemyDestroy() {
  Game& g = game();
  if (SceneObject* box = g.FindWithTag("EffectBox")) g.Destroy(*box);
  // Retagged before MonsterAppear runs, so that a search there for the tag this monster had does
  // not find the old object.
  object().tag = "Null";
  g.Destroy(object());
  if (BOperationScript) BOperationScript->MonsterAppear();
}

// ---- attack routines ----

SceneObject* EStatus::PlayerObject() const {
  // Can be null when no player is bound and none carries the tag, so callers must test the result.
  return BPConditoinScript ? &BPConditoinScript->object() : game().FindWithTag("Player");
}

// Slots count from 1 and are not range-checked: anything but 1, 2 or 3 reads outside the arrays.
// The hit box is armed even when the effect is not moved.
void EStatus::PlaceAndArm(int slot, Vec3 position, bool move) {
  SceneObject* objs[] = {ESkill1Obj, ESkill2Obj, ESkill3Obj};
  BAniCollider* boxes[] = {ES1BAniColliderScript, ES2BAniColliderScript, ES3BAniColliderScript};
  if (move && objs[slot - 1]) objs[slot - 1]->SetPosition(position);
  if (boxes[slot - 1]) boxes[slot - 1]->attackhash_0();
}

// A null offset leaves the effect where it stands; any other offset, a zero one included, moves it
// relative to the player. With the player at {2, 0, 0}, kAbovePlayer places it at {2, 3, 0}.
void EStatus::SlotAttack(int slot, const Vec3* offsetFromPlayer) {
  Vec3 at;
  if (offsetFromPlayer) {
    SceneObject* player = PlayerObject();
    at = (player ? player->position() : Vec3{}) + *offsetFromPlayer;
  }
  // Placing and arming happen now, while the particles follow kEffectDelay later, so the spot is
  // fixed from where the player stood at the start of the attack. Without a player the effect
  // stays put but is still armed.
  PlaceAndArm(slot, at, offsetFromPlayer != nullptr && PlayerObject() != nullptr);
  if (slot == 1) StartRoutine(ATK1Time(), "ATK1Time");
  if (slot == 2) StartRoutine(ATK2Time(), "ATK2Time");
  if (slot == 3) StartRoutine(ATK3Time(), "ATK3Time");
}

void EStatus::NATK1() {
  SlotAttack(1, nullptr);
}
void EStatus::NATK2() {
  SlotAttack(2, nullptr);
}
void EStatus::NATK3() {
  SlotAttack(3, nullptr);
}
void EStatus::PpositionATK1() {
  // The address of a zero vector means "on the player", unlike the null that NATK1 passes.
  const Vec3 none{};
  SlotAttack(1, &none);
}
void EStatus::PpositionATK2() {
  const Vec3 none{};
  SlotAttack(2, &none);
}
void EStatus::PpositionATK3() {
  const Vec3 none{};
  SlotAttack(3, &none);
}
void EStatus::PpositionUpATK1() {
  SlotAttack(1, &kAbovePlayer);
}
void EStatus::PpositionUpATK2() {
  SlotAttack(2, &kAbovePlayer);
}
void EStatus::PpositionUpATK3() {
  SlotAttack(3, &kAbovePlayer);
}
// Skips SlotAttack, so the effect is neither placed nor armed here; its own animator is told to
// move it instead.
void EStatus::MoveATK2() {
  if (SkillAnimator) SkillAnimator->SetTrigger("Move");
  StartRoutine(ATK2Time(), "ATK2Time");
}
void EStatus::CrossSlashATK3() {
  SlotAttack(3, &kCrossSlashOffset);
}

Routine EStatus::ATK1Time() {
  co_await Seconds(kEffectDelay);
  // Tested after the wait, since the effect can be destroyed during it. The sound depends on the
  // slot's object, not on its particles.
  if (!ESkill1Obj) co_return;
  if (ES1Particle) ES1Particle->Play();
  if (ESAudio1) ESAudio1();
}
Routine EStatus::ATK2Time() {
  co_await Seconds(kEffectDelay);
  if (!ESkill2Obj) co_return;
  if (ES2Particle) ES2Particle->Play();
  if (ESAudio2) ESAudio2();
}
Routine EStatus::ATK3Time() {
  co_await Seconds(kEffectDelay);
  if (!ESkill3Obj) co_return;
  if (ES3Particle) ES3Particle->Play();
  if (ESAudio3) ESAudio3();
}

// ---- boss specials ----

void EStatus::DarkenStage(bool dark) {
  // Does nothing unless a renderer is bound, which EnemyStart does for kinds with the Background
  // extra.
  if (BackgroundSpriteRenderer) BackgroundSpriteRenderer->color = dark ? kStageDark : kStageLight;
}

// Draws one of four outcomes: panel A below 1, C between 1 and 2, B between 2 and 3, and the
// player's own x for the rest. The comparisons are strict, so a draw of exactly 1, 2 or 3 also
// goes to the player.
float EStatus::PanelDrawX(float playerX, bool* atPlayer) {
  const float r = Behaviour::random().Range(0.0f, 4.0f);
  *atPlayer = false;
  if (r < 1) return kAPanelX;
  if (r > 1 && r < 2) return kCPanelX;
  if (r > 2 && r < 3) return kBPanelX;
  *atPlayer = true;
  return playerX;
}

void EStatus::BigCycloneATK3() {
  DarkenStage(true);
  SceneObject* player = PlayerObject();
  const Vec3 p = player ? player->position() : Vec3{};
  bool atPlayer = false;
  const float x = PanelDrawX(p.x, &atPlayer);
  // Only x varies; the height is the floor value even when the player's x was drawn, so atPlayer
  // is not needed here.
  PlaceAndArm(3, {x, kFloorEffectY, 0}, true);
  if (ES3Particle) ES3Particle->Play();
  if (ESAudio3) ESAudio3();
  StartRoutine(BigCycloneTime(), "BigCycloneTime");
}
Routine EStatus::BigCycloneTime() {
  co_await Seconds(4.2f);
  DarkenStage(false);
}

// Two falls at fixed spots, whatever the player does. The sounds are started once for both, and
// the stage stays dark for 2 + 2.5 = 4.5 seconds.
void EStatus::FireFallATK3() {
  DarkenStage(true);
  PlaceAndArm(3, kFireFallFirst, true);
  if (ES3Particle) ES3Particle->Play();
  if (ESAudio3) ESAudio3();
  StartRoutine(FireFallTime(), "FireFallTime");
}
Routine EStatus::FireFallTime() {
  co_await Seconds(2);
  // The effect is armed again for the second fall. If slot 3 was emptied during the wait, the null
  // tests skip this fall and the sequence still goes on to light the stage.
  PlaceAndArm(3, kFireFallSecond, true);
  if (ES3Particle) ES3Particle->Play();
  co_await Seconds(2.5f);
  DarkenStage(false);
}

// Neither places nor arms slot 3. Where an EEffect drives the effect, its first strike is armed
// only if the template row has selfArm set.
void EStatus::MasicsanderATK3() {
  DarkenStage(true);
  if (ES3Particle) ES3Particle->Play();
  if (ESAudio3) ESAudio3();
  StartRoutine(MasicsanderTime(), "MasicsanderTime");
}
Routine EStatus::MasicsanderTime() {
  co_await Seconds(7);
  DarkenStage(false);
}

void EStatus::SakuraSlashATK3() {
  SceneObject* player = PlayerObject();
  const Vec3 p = player ? player->position() : Vec3{};
  bool atPlayer = false;
  const float x = PanelDrawX(p.x, &atPlayer);
  // On a panel the height is -1.2 itself, but at the player it is 1.2 below the player: with the
  // player at y 0.5 the effect stands at -0.7.
  PlaceAndArm(3, atPlayer ? p + Vec3{0, kFloorEffectY, 0} : Vec3{x, kFloorEffectY, 0}, true);
  DarkenStage(true);
  if (ES3Particle) ES3Particle->Play();
  if (ESAudio3) ESAudio3();
  StartRoutine(SakuraSlashTime(), "SakuraSlashTime");
}
Routine EStatus::SakuraSlashTime() {
  co_await Seconds(2.5f);
  DarkenStage(false);
}

void EStatus::RainbowkiraATK3() {
  DarkenStage(true);
  if (ES3Particle) ES3Particle->Play();
  if (ESAudio3) ESAudio3();
  StartRoutine(RainbowkiraTime(), "RainbowkiraTime");
}
Routine EStatus::RainbowkiraTime() {
  co_await Seconds(4);
  DarkenStage(false);
}

void EStatus::KensiATK3() {
  DarkenStage(true);
  // The empty position is ignored because move is false; this call only arms the hit box.
  PlaceAndArm(3, {}, false);
  if (ES3Particle) ES3Particle->Play();
  if (ESAudio3) ESAudio3();
  StartRoutine(KensiTime(), "KensiTime");
}
Routine EStatus::KensiTime() {
  co_await Seconds(1);
  DarkenStage(false);
}

// ---- effect loaders ----

void EStatus::SetSkill() {
  Ref<SceneObject>* objs[] = {&ESkill1Obj, &ESkill2Obj, &ESkill3Obj};
  Ref<ParticleEffect>* particles[] = {&ES1Particle, &ES2Particle, &ES3Particle};
  Ref<BAniCollider>* boxes[] = {&ES1BAniColliderScript, &ES2BAniColliderScript,
                                &ES3BAniColliderScript};
  for (size_t i = 0; i < 3; ++i) {
    // A slot whose effect has been destroyed reads as empty and can be filled again. With all
    // three taken, the call creates nothing.
    if (*objs[i]) continue;
    SceneObject* made = game().Instantiate(SkillPath);
    // A template that cannot be created leaves the slot empty, so the next loader takes it.
    if (!made) return;
    *objs[i] = made;
    *particles[i] = made->GetComponent<ParticleEffect>();
    *boxes[i] = made->GetComponentInChildren<BAniCollider>(true);
    return;
  }
}

void EStatus::RunLoader(EffectLoader loader) {
  switch (loader) {
#define MIKIRI_CASE(name)  \
  case EffectLoader::name: \
    name();                \
    break;
    MIKIRI_EFFECT_LOADERS(MIKIRI_CASE)
#undef MIKIRI_CASE
  }
}

namespace {
void LoadEffect(EStatus& self, EffectLoader loader) {
  const EffectTemplate& row = TemplateOf(loader);
  // SetSkill reads its template from SkillPath, so the path has to be set first.
  self.SkillPath = std::string(row.path);
  self.SetSkill();
  for (uint8_t i = 0; i < row.soundCount; ++i) {
    const SoundPlayer player = row.sounds[i];
    AudioSource* source = nullptr;
    if (self.AudioBox)
      if (SceneObject* child = self.AudioBox->Find(AudioChildName(player)))
        source = child->GetComponent<AudioSource>();
    // The enum value is the index into kSoundFields, so that table must keep the order of
    // SoundPlayer. A player not found is stored as null, replacing any earlier binding.
    self.*kSoundFields[static_cast<size_t>(player)] = source;
  }
}
}  // namespace

#define MIKIRI_LOADER(name)                \
  void EStatus::name() {                   \
    LoadEffect(*this, EffectLoader::name); \
  }
MIKIRI_EFFECT_LOADERS(MIKIRI_LOADER)
#undef MIKIRI_LOADER

// ---- sound routines ----

Routine EStatus::PlaySchedule(EnemySound sound) {
  for (const SoundCue& cue : ScheduleOf(sound).cues) {
    // Looked up before the op is known, so even a Wait cue needs a player value inside the table.
    // Cues between two waits run without a pause.
    AudioSource* source = this->*kSoundFields[static_cast<size_t>(cue.player)];
    switch (cue.op) {
      case SoundCue::Op::Wait:
        co_await Seconds(cue.seconds);
        break;
      case SoundCue::Op::Play:
        if (source) source->PlayOneShot();
        break;
      case SoundCue::Op::Stop:
        if (source) source->Stop();
        break;
    }
  }
}

void EStatus::StartSchedule(EnemySound sound) {
  StartRoutine(PlaySchedule(sound), std::string(ScheduleOf(sound).sequence));
}

#define MIKIRI_SOUND(name)           \
  void EStatus::name() {             \
    StartSchedule(EnemySound::name); \
  }
MIKIRI_ENEMY_SOUNDS(MIKIRI_SOUND)
#undef MIKIRI_SOUND

std::function<void()> EStatus::AttackRoutine(EnemyAttack attack) {
  switch (attack) {
#define MIKIRI_CASE(name) \
  case EnemyAttack::name: \
    return [this] { name(); };
    MIKIRI_ENEMY_ATTACKS(MIKIRI_CASE)
#undef MIKIRI_CASE
  }
  // Reached only by a value outside the roster's list; callers get an empty function.
  return {};
}

std::function<void()> EStatus::SoundRoutine(EnemySound sound) {
  // Holds a pointer to this monster, so the function must not be called after the monster is gone.
  return [this, sound] { StartSchedule(sound); };
}

}  // namespace mikiri
