#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace mikiri {

// The whole monster balance: one stats row and one attack row per kind (`MonsterNum`).
// EStatus::EnemyStart reads both and then scales the numbers with ScaleEnemyStats.

// clang-format off
// The effect loaders of EStatus, in catalogue order. Each creates one attack effect in the
// first empty slot and binds the sound players it needs.
#define MIKIRI_EFFECT_LOADERS(X)                                             \
  X(SetUltrasonic) X(SetSonicstraight) X(SetScales) X(SetSonicUptoDown)      \
  X(SetCyclone) X(SetSonicTwo) X(SetSonicDowntoUp) X(SetSonicThree)          \
  X(SetContinuityslash) X(SetBitePaticle) X(SetRockParticle) X(SetPoisonFog) \
  X(SetBigBitePaticle) X(Setcameraman) X(SetBigCyclone) X(SetFireCyclone)    \
  X(SetFireLance) X(SetFireBless) X(SetFire) X(SetFireBall)                  \
  X(Setsoridance) X(SetKomainuFire) X(SetFireWall) X(SetFireFall)            \
  X(SetWaterBless) X(SetBubbleSplash) X(SetWaterfall) X(SetBubble)           \
  X(SetWhirlpool) X(SetBubbleSplashtwo) X(SetAnchor) X(SetMasicsander)       \
  X(SetRockCenter) X(SetBladeRoll) X(SetDesrtCyclone) X(SetRockAdvance)      \
  X(SetRockBack) X(SetRockthree) X(SetGranddasher) X(SetRockCA)              \
  X(SetSakuraSlash) X(SetSlashExplode) X(SetCrossSlash) X(SetSander)         \
  X(SetHotoke) X(SetSanderBall) X(SetSanderfall) X(SetRainbowkira)           \
  X(SetDarkSlash) X(SetDarkRay) X(SetDarkFallBack) X(SetDarkFallAdvance)     \
  X(SetDarkZ) X(SetKama) X(SetDarkBall) X(SetBlackHoll)                      \
  X(SetKensi)

// The attack routines of EStatus that a slot can be bound to. The digit is the slot served.
#define MIKIRI_ENEMY_ATTACKS(X)                                            \
  X(NATK1) X(NATK2) X(NATK3) X(PpositionATK1)                              \
  X(PpositionATK2) X(PpositionATK3) X(PpositionUpATK1) X(PpositionUpATK2)  \
  X(PpositionUpATK3) X(MoveATK2) X(CrossSlashATK3) X(BigCycloneATK3)       \
  X(FireFallATK3) X(MasicsanderATK3) X(SakuraSlashATK3) X(RainbowkiraATK3) \
  X(KensiATK3)

// The sound routines of EStatus, in catalogue order.
#define MIKIRI_ENEMY_SOUNDS(X)                                                 \
  X(UltrasonicAudio) X(SonicStraightAudio) X(SonicTwoAudio) X(SonicThreeAudio) \
  X(ScalesAudio) X(WindAudio) X(ContinuityAudio) X(BiteAudio)                  \
  X(ExplodeAudio) X(TrumpetAudio) X(BigCycloneAudio) X(FireAudio)              \
  X(FireBallAudio) X(FireCycloneAudio) X(SoriAudio) X(FireBlessAudio)          \
  X(FireFallAudio) X(WaterBlessAudio) X(BSplashAudio) X(WaterfallAudio)        \
  X(BubbleAudio) X(BTwoSplashAudio) X(AnchorAudio) X(MSanderAudio)             \
  X(RockCenterAudio) X(BladeAudio) X(DCycloneAudio) X(RockThreeAudio)          \
  X(GDasherAudio) X(SakuraSlashAudio) X(SanderAudio) X(HotokeAudio)            \
  X(SanderBallAudio) X(SanderFallAudio) X(RainbowAudio) X(DarkSlashAudio)      \
  X(DarkRayAudio) X(DarkFallAudio) X(DarkZAudio) X(BlackHollAudio)             \
  X(KensiAudio)
// clang-format on

#define MIKIRI_ENUMERATOR(name) name,
enum class EffectLoader : uint8_t { MIKIRI_EFFECT_LOADERS(MIKIRI_ENUMERATOR) };
enum class EnemyAttack : uint8_t { MIKIRI_ENEMY_ATTACKS(MIKIRI_ENUMERATOR) };
enum class EnemySound : uint8_t { MIKIRI_ENEMY_SOUNDS(MIKIRI_ENUMERATOR) };
#undef MIKIRI_ENUMERATOR

#define MIKIRI_COUNT(name) +1
inline constexpr int kEffectLoaderCount = 0 MIKIRI_EFFECT_LOADERS(MIKIRI_COUNT);
inline constexpr int kEnemyAttackCount = 0 MIKIRI_ENEMY_ATTACKS(MIKIRI_COUNT);
inline constexpr int kEnemySoundCount = 0 MIKIRI_ENEMY_SOUNDS(MIKIRI_COUNT);
#undef MIKIRI_COUNT

// The routine's name as EStatus spells it, for logs and tools.
std::string_view Name(EffectLoader loader);
std::string_view Name(EnemyAttack attack);
std::string_view Name(EnemySound sound);

// Extra set-up a kind needs after its loaders ran; a set of flags.
enum class EnemyExtra : uint8_t {
  None = 0,
  Background = 1 << 0,     // bind BackgroundSpriteRenderer: its boss special darkens the stage
  SkillAnimator = 1 << 1,  // bind SkillAnimator to slot 2's effect, which MoveATK2 drives
  MovieSkill = 1 << 2,     // start the scripted attacks of the title's demonstration
};
constexpr EnemyExtra operator|(EnemyExtra a, EnemyExtra b) {
  return static_cast<EnemyExtra>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr bool Has(EnemyExtra set, EnemyExtra flag) {
  return (static_cast<uint8_t>(set) & static_cast<uint8_t>(flag)) != 0;
}

// Stats of one kind before any scaling.
struct EnemyRow {
  int MonsterNum;
  std::string_view area;
  // Named sprite of the area's sheet, or the path of a boss's single picture.
  std::string_view picture;
  float EHP;
  float EATK;
  float ESPEED;
  int32_t Eexp;
  int32_t EGold;
};

// Effects and routines of one kind. Index i is attack slot i + 1: effect[0] is loaded
// first and so lands in ESkill1Obj, and ESkill1 / ESAudio1 fire it.
struct EnemyAttackRow {
  int MonsterNum;
  std::array<EffectLoader, 3> effect;
  std::array<EnemyAttack, 3> skill;
  std::array<EnemySound, 3> audio;
  EnemyExtra extra;
};

// Both tables, ordered by MonsterNum, with the same kinds.
std::span<const EnemyRow> EnemyRoster();
std::span<const EnemyAttackRow> EnemyAttackRoster();

// The row of a kind, or nullptr for a number the roster does not know.
const EnemyRow* FindEnemyRow(int monsterNum);
const EnemyAttackRow* FindEnemyAttackRow(int monsterNum);

// What EnemyStart reads from the save and the battle director to scale a monster.
struct EnemyScaling {
  int difficulty = 1;        // the difficulty slot, 1 to 4
  int MonsterPowerUp = 0;    // BOperation.MonsterPowerUp, 0 or 2 to 5
  int stageSelector = 0;     // the stage selector slot; -1 is the tower
  int towerFloor = -1;       // the tower floor slot
  float SkillexpUP = 1.0f;   // BOperation.SkillexpUP
  float SkillgoldUP = 1.0f;  // BOperation.SkillgoldUP
  int MovieExpUp = 1;        // SaveJson.MovieExpUp, 1 or 2
  int MovieGoldUp = 1;       // SaveJson.MovieGoldUp, 1 or 2
};

// The numbers EnemyStart stores into EStatus.
struct EnemyStats {
  float EHP = 0.0f;
  float EATK = 0.0f;
  float ESPEED = 0.0f;
  int32_t Eexp = 0;
  int32_t EGold = 0;
  int32_t Rack = 95;  // a boss teaches its skill when a 1..100 draw is above this
};

inline constexpr float kMaxESPEED = 2.0f;  // one attack every 5 s at most

// Difficulty, stage power-up, speed cap, tower floor and reward boosts, in that order, all in
// single precision; an int field is truncated toward zero each time it is stored. Rewards
// too large for an int saturate at its limits instead of wrapping. A tower floor below the
// first is fought as the first, so a half-written save never pays negative experience.
EnemyStats ScaleEnemyStats(const EnemyRow& row, const EnemyScaling& in);

// Float to int32, truncated toward zero and saturating: out-of-range values give the
// nearest limit and NaN gives 0, where a plain cast would be undefined.
int32_t TruncateToInt32(float value);

}  // namespace mikiri
