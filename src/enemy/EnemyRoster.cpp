/*
 * Holds the monsters' balance numbers and attack line-ups as two constant tables and works out the
 * final stats of one monster from them. The tables are matched through MonsterNum, and
 * compile-time checks stop the build if their kinds differ or fall out of order. Callers look up a
 * row by number, get nullptr for an unknown one, and pass the stats row with the current settings
 * to the scaling function. Scaling runs as a chain of steps whose order affects the result, since
 * integer rewards lose their fraction at each step. Nothing here changes after start-up, so no
 * call has to come before another.
 */
#include "enemy/EnemyRoster.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mikiri {
namespace {

// Kinds -1 (the tutorial's training monster) and 19 (the title's demonstration, which only
// attacks from its script) stand outside the six areas. Bosses name a single picture.
constexpr std::array<EnemyRow, 56> kEnemyRoster = {{
    // MonsterNum, area, picture, EHP, EATK, ESPEED, Eexp, EGold
    {-1, "tutorial", "GrasslandN_3", 30, 4, 1, 1, 3},
    {0, "Grassland", "GrasslandN_0", 50, 15, 2, 1, 15},
    {1, "Grassland", "GrasslandN_1", 45, 12.5f, 1.5f, 1, 16},
    {2, "Grassland", "GrasslandN_2", 40, 14, 2.5f, 1, 17},
    {3, "Grassland", "GrasslandN_3", 35, 14, 1, 1, 13},
    {4, "Grassland", "GrasslandNB_0", 100, 20, 2, 4, 22},
    {5, "Grassland", "GrasslandNB_1", 120, 18, 1.5f, 4, 22},
    {6, "Grassland", "GrasslandNB_2", 130, 25, 1.5f, 4, 22},
    {7, "Grassland", "GrasslandNB_3", 170, 20, 1.5f, 5, 24},
    {8, "Grassland", "Enemy/GrasslandB", 170, 20, 2, 20, 25},
    {19, "demonstration", "VolcanoN_2", 400, 28, 0, 9, 23},
    {20, "Volcano", "VolcanoN_0", 70, 18, 1.5f, 2, 17},
    {21, "Volcano", "VolcanoN_1", 100, 20, 2, 3, 18},
    {22, "Volcano", "VolcanoN_2", 90, 17, 1.6f, 3, 18},
    {23, "Volcano", "VolcanoN_3", 80, 17, 2, 4, 19},
    {24, "Volcano", "VolcanoNB_0", 150, 25, 2, 8, 22},
    {25, "Volcano", "VolcanoNB_1", 150, 17, 2, 8, 22},
    {26, "Volcano", "VolcanoNB_2", 170, 28, 2, 9, 23},
    {27, "Volcano", "VolcanoNB_3", 200, 25, 2, 10, 23},
    {28, "Volcano", "Enemy/VolcanoB", 220, 30, 2, 50, 25},
    {30, "Snowyfield", "SnowyfieldN_0", 120, 20, 2, 30, 22},
    {31, "Snowyfield", "SnowyfieldN_1", 130, 20, 1.5f, 30, 22},
    {32, "Snowyfield", "SnowyfieldN_2", 140, 23, 1.5f, 31, 23},
    {33, "Snowyfield", "SnowyfieldN_3", 110, 20, 1.2f, 29, 20},
    {34, "Snowyfield", "SnowyfieldNB_0", 200, 28, 1.5f, 40, 30},
    {35, "Snowyfield", "SnowyfieldNB_1", 200, 28, 2, 41, 31},
    {36, "Snowyfield", "SnowyfieldNB_2", 220, 30, 2, 41, 31},
    {37, "Snowyfield", "SnowyfieldNB_3", 240, 30, 1, 42, 32},
    {38, "Snowyfield", "Enemy/SnowyfieldB", 220, 35, 1.5f, 120, 40},
    {40, "Desert", "DesertN_0", 170, 25, 1.5f, 60, 20},
    {41, "Desert", "DesertN_1", 180, 25, 1.5f, 65, 22},
    {42, "Desert", "DesertN_2", 180, 28, 1.3f, 63, 23},
    {43, "Desert", "DesertN_3", 200, 30, 1.5f, 70, 25},
    {44, "Desert", "DesertNB_0", 240, 32, 1.7f, 100, 35},
    {45, "Desert", "DesertNB_1", 240, 32, 1.7f, 110, 35},
    {46, "Desert", "DesertNB_2", 270, 35, 1.9f, 130, 40},
    {47, "Desert", "DesertNB_3", 270, 30, 1.3f, 150, 42},
    {48, "Desert", "Enemy/DesertB", 300, 38, 2, 300, 50},
    {50, "Castle", "CastleN_0", 220, 35, 1.5f, 200, 35},
    {51, "Castle", "CastleN_1", 230, 30, 2, 220, 38},
    {52, "Castle", "CastleN_2", 270, 38, 2, 210, 39},
    {53, "Castle", "CastleN_3", 240, 31, 1.5f, 230, 40},
    {54, "Castle", "CastleNB_0", 300, 32, 2, 300, 60},
    {55, "Castle", "CastleNB_1", 340, 38, 1.5f, 350, 65},
    {56, "Castle", "CastleNB_2", 320, 42, 1.8f, 400, 66},
    {57, "Castle", "CastleNB_3", 420, 43, 1.5f, 450, 70},
    {58, "Castle", "Enemy/CastleB", 470, 48, 1.7f, 1500, 100},
    {60, "Darkness", "DarknessN_0", 420, 43, 1.5f, 1000, 60},
    {61, "Darkness", "DarknessN_1", 420, 45, 1.5f, 1100, 65},
    {62, "Darkness", "DarknessN_2", 440, 48, 1.8f, 1200, 65},
    {63, "Darkness", "DarknessN_3", 470, 48, 1.5f, 1300, 66},
    {64, "Darkness", "DarknessNB_0", 520, 55, 1.3f, 3000, 80},
    {65, "Darkness", "DarknessNB_1", 530, 60, 1.4f, 3500, 83},
    {66, "Darkness", "DarknessNB_2", 620, 58, 1.6f, 3500, 85},
    {67, "Darkness", "DarknessNB_3", 720, 63, 1.6f, 4000, 90},
    {68, "Darkness", "Enemy/DarknessB", 1020, 76, 1.9f, 10000, 120},
}};

using L = EffectLoader;
using A = EnemyAttack;
using S = EnemySound;
using X = EnemyExtra;

// Rows follow the same order as kEnemyRoster, one for one. Within a row the three lists are read
// by column: the first loader, routine and sound belong together. The digit ending each routine
// matches its column, so a routine moved to another column needs its variant with that digit. Each
// row that uses MoveATK2 also sets SkillAnimator, and each boss with an "Enemy/" picture sets
// Background. The compiler checks only MonsterNum, so keep these pairings by hand.
constexpr std::array<EnemyAttackRow, 56> kEnemyAttackRoster = {{
    // MonsterNum, {effects 1-3}, {ESkill1-3}, {ESAudio1-3}, extra set-up
    {-1,
     {L::SetUltrasonic, L::SetUltrasonic, L::SetUltrasonic},
     {A::NATK1, A::NATK2, A::NATK3},
     {S::UltrasonicAudio, S::UltrasonicAudio, S::UltrasonicAudio},
     X::None},
    {0,
     {L::SetUltrasonic, L::SetSonicstraight, L::SetScales},
     {A::NATK1, A::NATK2, A::PpositionUpATK3},
     {S::UltrasonicAudio, S::SonicStraightAudio, S::ScalesAudio},
     X::None},
    {1,
     {L::SetSonicstraight, L::SetSonicUptoDown, L::SetCyclone},
     {A::NATK1, A::NATK2, A::NATK3},
     {S::SonicStraightAudio, S::SonicStraightAudio, S::WindAudio},
     X::None},
    {2,
     {L::SetSonicstraight, L::SetSonicTwo, L::SetSonicDowntoUp},
     {A::NATK1, A::NATK2, A::NATK3},
     {S::SonicStraightAudio, S::SonicTwoAudio, S::SonicStraightAudio},
     X::None},
    {3,
     {L::SetUltrasonic, L::SetScales, L::SetUltrasonic},
     {A::NATK1, A::PpositionUpATK2, A::NATK3},
     {S::UltrasonicAudio, S::ScalesAudio, S::UltrasonicAudio},
     X::None},
    {4,
     {L::SetSonicstraight, L::SetSonicThree, L::SetContinuityslash},
     {A::NATK1, A::NATK2, A::NATK3},
     {S::SonicStraightAudio, S::SonicThreeAudio, S::ContinuityAudio},
     X::None},
    {5,
     {L::SetBitePaticle, L::SetCyclone, L::SetRockParticle},
     {A::PpositionATK1, A::NATK2, A::PpositionUpATK3},
     {S::BiteAudio, S::WindAudio, S::ExplodeAudio},
     X::None},
    {6,
     {L::SetScales, L::SetUltrasonic, L::SetPoisonFog},
     {A::PpositionUpATK1, A::NATK2, A::NATK3},
     {S::ScalesAudio, S::UltrasonicAudio, S::ScalesAudio},
     X::None},
    {7,
     {L::SetBitePaticle, L::SetBigBitePaticle, L::Setcameraman},
     {A::PpositionATK1, A::NATK2, A::NATK3},
     {S::BiteAudio, S::BiteAudio, S::TrumpetAudio},
     X::None},
    {8,
     {L::SetBigBitePaticle, L::SetCyclone, L::SetBigCyclone},
     {A::NATK1, A::NATK2, A::BigCycloneATK3},
     {S::BiteAudio, S::WindAudio, S::BigCycloneAudio},
     X::Background},
    {19,
     {L::SetFireCyclone, L::SetFireLance, L::SetFireBless},
     {A::NATK1, A::NATK2, A::NATK3},
     {S::FireCycloneAudio, S::FireBallAudio, S::FireBlessAudio},
     X::MovieSkill},
    {20,
     {L::SetFire, L::SetFireBall, L::SetFire},
     {A::PpositionATK1, A::NATK2, A::PpositionATK3},
     {S::FireAudio, S::FireBallAudio, S::FireAudio},
     X::None},
    {21,
     {L::SetFire, L::SetFireBall, L::SetBitePaticle},
     {A::PpositionATK1, A::NATK2, A::PpositionATK3},
     {S::FireAudio, S::FireBallAudio, S::BiteAudio},
     X::None},
    {22,
     {L::SetFire, L::Setsoridance, L::SetFireCyclone},
     {A::PpositionATK1, A::NATK2, A::NATK3},
     {S::FireAudio, S::SoriAudio, S::FireCycloneAudio},
     X::None},
    {23,
     {L::SetFire, L::SetKomainuFire, L::SetFireCyclone},
     {A::PpositionATK1, A::NATK2, A::NATK3},
     {S::FireAudio, S::FireBallAudio, S::FireCycloneAudio},
     X::None},
    {24,
     {L::SetFire, L::SetFireBall, L::SetContinuityslash},
     {A::PpositionATK1, A::NATK2, A::NATK3},
     {S::FireAudio, S::FireBallAudio, S::ContinuityAudio},
     X::None},
    {25,
     {L::SetKomainuFire, L::SetFireLance, L::SetFireCyclone},
     {A::NATK1, A::NATK2, A::NATK3},
     {S::FireBallAudio, S::FireBallAudio, S::FireCycloneAudio},
     X::None},
    {26,
     {L::SetFire, L::SetFireLance, L::SetFireBless},
     {A::PpositionATK1, A::NATK2, A::NATK3},
     {S::FireAudio, S::FireBallAudio, S::FireBlessAudio},
     X::None},
    {27,
     {L::SetFire, L::SetFireWall, L::SetFireBless},
     {A::PpositionATK1, A::NATK2, A::NATK3},
     {S::FireAudio, S::FireBallAudio, S::FireBlessAudio},
     X::None},
    {28,
     {L::SetFireBless, L::SetFireWall, L::SetFireFall},
     {A::NATK1, A::NATK2, A::FireFallATK3},
     {S::FireBlessAudio, S::FireBallAudio, S::FireFallAudio},
     X::Background},
    {30,
     {L::SetWaterBless, L::SetBubbleSplash, L::SetWaterfall},
     {A::NATK1, A::NATK2, A::PpositionUpATK3},
     {S::WaterBlessAudio, S::BSplashAudio, S::WaterfallAudio},
     X::None},
    {31,
     {L::SetBubble, L::SetWhirlpool, L::SetWaterfall},
     {A::NATK1, A::NATK2, A::PpositionUpATK3},
     {S::BubbleAudio, S::WaterfallAudio, S::WaterfallAudio},
     X::None},
    {32,
     {L::SetWaterBless, L::SetWhirlpool, L::SetWaterfall},
     {A::NATK1, A::NATK2, A::PpositionUpATK3},
     {S::WaterBlessAudio, S::WaterfallAudio, S::WaterfallAudio},
     X::None},
    {33,
     {L::SetBubble, L::SetBubbleSplash, L::SetBubble},
     {A::NATK1, A::NATK2, A::NATK3},
     {S::BubbleAudio, S::BSplashAudio, S::BubbleAudio},
     X::None},
    {34,
     {L::SetBubble, L::SetBubbleSplash, L::SetWaterBless},
     {A::NATK1, A::NATK2, A::NATK3},
     {S::BubbleAudio, S::BSplashAudio, S::WaterBlessAudio},
     X::None},
    {35,
     {L::SetWaterBless, L::SetBubbleSplashtwo, L::SetWaterfall},
     {A::NATK1, A::NATK2, A::PpositionUpATK3},
     {S::WaterBlessAudio, S::BTwoSplashAudio, S::WaterfallAudio},
     X::None},
    {36,
     {L::SetBigBitePaticle, L::SetWaterBless, L::SetWaterfall},
     {A::NATK1, A::NATK2, A::PpositionUpATK3},
     {S::BiteAudio, S::WaterBlessAudio, S::WaterfallAudio},
     X::None},
    {37,
     {L::SetWaterBless, L::SetBubbleSplashtwo, L::SetAnchor},
     {A::NATK1, A::NATK2, A::NATK3},
     {S::WaterBlessAudio, S::BTwoSplashAudio, S::AnchorAudio},
     X::None},
    {38,
     {L::SetWaterBless, L::SetWhirlpool, L::SetMasicsander},
     {A::NATK1, A::NATK2, A::MasicsanderATK3},
     {S::WaterBlessAudio, S::WaterfallAudio, S::MSanderAudio},
     X::Background},
    {40,
     {L::SetRockCenter, L::SetBladeRoll, L::SetDesrtCyclone},
     {A::NATK1, A::NATK2, A::NATK3},
     {S::RockCenterAudio, S::BladeAudio, S::DCycloneAudio},
     X::None},
    {41,
     {L::SetRockCenter, L::SetRockAdvance, L::SetRockBack},
     {A::NATK1, A::NATK2, A::NATK3},
     {S::RockCenterAudio, S::RockCenterAudio, S::RockCenterAudio},
     X::None},
    {42,
     {L::SetRockCenter, L::SetRockAdvance, L::Setsoridance},
     {A::NATK1, A::NATK2, A::NATK3},
     {S::RockCenterAudio, S::RockCenterAudio, S::SoriAudio},
     X::None},
    {43,
     {L::SetRockAdvance, L::SetBladeRoll, L::SetRockthree},
     {A::NATK1, A::NATK2, A::NATK3},
     {S::RockCenterAudio, S::BladeAudio, S::RockThreeAudio},
     X::None},
    {44,
     {L::SetGranddasher, L::SetBladeRoll, L::SetRockthree},
     {A::NATK1, A::NATK2, A::NATK3},
     {S::GDasherAudio, S::BladeAudio, S::RockThreeAudio},
     X::None},
    {45,
     {L::SetGranddasher, L::SetRockCenter, L::SetRockthree},
     {A::NATK1, A::NATK2, A::NATK3},
     {S::GDasherAudio, S::RockCenterAudio, S::RockThreeAudio},
     X::None},
    {46,
     {L::SetGranddasher, L::SetDesrtCyclone, L::SetRockBack},
     {A::NATK1, A::MoveATK2, A::NATK3},
     {S::GDasherAudio, S::DCycloneAudio, S::RockCenterAudio},
     X::SkillAnimator},
    {47,
     {L::SetRockCA, L::SetDesrtCyclone, L::SetRockthree},
     {A::NATK1, A::MoveATK2, A::NATK3},
     {S::RockCenterAudio, S::DCycloneAudio, S::RockThreeAudio},
     X::SkillAnimator},
    {48,
     {L::SetRockCA, L::SetDesrtCyclone, L::SetSakuraSlash},
     {A::NATK1, A::MoveATK2, A::SakuraSlashATK3},
     {S::RockCenterAudio, S::DCycloneAudio, S::SakuraSlashAudio},
     X::SkillAnimator | X::Background},
    {50,
     {L::SetBladeRoll, L::SetSlashExplode, L::SetCrossSlash},
     {A::NATK1, A::NATK2, A::CrossSlashATK3},
     {S::BladeAudio, S::RockCenterAudio, S::SakuraSlashAudio},
     X::None},
    {51,
     {L::SetSander, L::SetKomainuFire, L::SetWaterBless},
     {A::NATK1, A::NATK2, A::NATK3},
     {S::SanderAudio, S::FireBallAudio, S::WaterBlessAudio},
     X::None},
    {52,
     {L::SetCyclone, L::SetCyclone, L::SetSonicThree},
     {A::NATK1, A::MoveATK2, A::NATK3},
     {S::WindAudio, S::DCycloneAudio, S::SonicThreeAudio},
     X::SkillAnimator},
    {53,
     {L::SetBladeRoll, L::SetSlashExplode, L::SetHotoke},
     {A::NATK1, A::NATK2, A::NATK3},
     {S::BladeAudio, S::RockCenterAudio, S::HotokeAudio},
     X::None},
    {54,
     {L::SetFireBless, L::SetBubbleSplashtwo, L::SetSander},
     {A::NATK1, A::NATK2, A::NATK3},
     {S::FireBlessAudio, S::BTwoSplashAudio, S::SanderAudio},
     X::None},
    {55,
     {L::SetSlashExplode, L::SetCyclone, L::SetCrossSlash},
     {A::NATK1, A::MoveATK2, A::CrossSlashATK3},
     {S::RockCenterAudio, S::WindAudio, S::SakuraSlashAudio},
     X::SkillAnimator},
    {56,
     {L::SetSlashExplode, L::SetCyclone, L::SetSanderBall},
     {A::NATK1, A::MoveATK2, A::NATK3},
     {S::RockCenterAudio, S::WindAudio, S::SanderBallAudio},
     X::SkillAnimator},
    {57,
     {L::SetSlashExplode, L::SetCyclone, L::SetSanderfall},
     {A::NATK1, A::MoveATK2, A::NATK3},
     {S::RockCenterAudio, S::WindAudio, S::SanderFallAudio},
     X::SkillAnimator},
    {58,
     {L::SetSanderBall, L::SetRockCA, L::SetRainbowkira},
     {A::NATK1, A::NATK2, A::RainbowkiraATK3},
     {S::SanderBallAudio, S::RockCenterAudio, S::RainbowAudio},
     X::Background},
    {60,
     {L::SetDarkSlash, L::SetDarkRay, L::SetDarkFallBack},
     {A::NATK1, A::NATK2, A::NATK3},
     {S::DarkSlashAudio, S::DarkRayAudio, S::DarkFallAudio},
     X::None},
    {61,
     {L::SetDarkSlash, L::SetDarkRay, L::SetHotoke},
     {A::NATK1, A::NATK2, A::NATK3},
     {S::DarkSlashAudio, S::DarkRayAudio, S::HotokeAudio},
     X::None},
    {62,
     {L::SetDarkSlash, L::SetDarkFallAdvance, L::SetCrossSlash},
     {A::NATK1, A::NATK2, A::CrossSlashATK3},
     {S::DarkSlashAudio, S::DarkFallAudio, S::SakuraSlashAudio},
     X::None},
    {63,
     {L::SetDarkFallAdvance, L::SetDarkFallBack, L::SetDarkRay},
     {A::NATK1, A::NATK2, A::NATK3},
     {S::DarkFallAudio, S::DarkFallAudio, S::DarkRayAudio},
     X::None},
    {64,
     {L::SetDarkSlash, L::SetDarkZ, L::SetCrossSlash},
     {A::NATK1, A::NATK2, A::CrossSlashATK3},
     {S::DarkSlashAudio, S::DarkZAudio, S::SakuraSlashAudio},
     X::None},
    {65,
     {L::SetDarkFallBack, L::SetDarkZ, L::SetKama},
     {A::NATK1, A::NATK2, A::CrossSlashATK3},
     {S::DarkFallAudio, S::DarkZAudio, S::SakuraSlashAudio},
     X::None},
    {66,
     {L::SetDarkFallAdvance, L::SetDarkRay, L::SetDarkBall},
     {A::NATK1, A::NATK2, A::NATK3},
     {S::DarkFallAudio, S::DarkRayAudio, S::UltrasonicAudio},
     X::None},
    {67,
     {L::SetDarkFallBack, L::SetBlackHoll, L::SetDarkBall},
     {A::NATK1, A::PpositionATK2, A::NATK3},
     {S::DarkFallAudio, S::BlackHollAudio, S::UltrasonicAudio},
     X::None},
    {68,
     {L::SetDarkBall, L::SetBlackHoll, L::SetKensi},
     {A::NATK1, A::PpositionATK2, A::KensiATK3},
     {S::UltrasonicAudio, S::BlackHollAudio, S::KensiAudio},
     X::Background},
}};

// Compares each row with the one before it, so a single pass proves the whole order. Equal
// neighbours count as a failure, which also rules out duplicate kinds. A table with no rows or one
// row passes.
template <typename Row, size_t N>
constexpr bool StrictlyOrdered(const std::array<Row, N>& rows) {
  // Starts at 1 because the body reads the row at i - 1.
  for (size_t i = 1; i < N; ++i) {
    // Gaps are allowed: 8 followed by 19 passes, while 19 followed by 19 or by 8 fails.
    if (rows[i - 1].MonsterNum >= rows[i].MonsterNum) return false;
  }
  return true;
}

// Compares the tables position by position, not as sets, so the same kinds in a different order
// would also fail. It loops over the size of the stats table and uses the same index in the attack
// table, so both must keep the same declared length.
constexpr bool SameKinds() {
  for (size_t i = 0; i < kEnemyRoster.size(); ++i) {
    if (kEnemyRoster[i].MonsterNum != kEnemyAttackRoster[i].MonsterNum) return false;
  }
  return true;
}

// This also catches a row count that is set too high. Unfilled rows at the end of the array get
// MonsterNum 0, which is not above the 68 before them, so the check fails.
static_assert(StrictlyOrdered(kEnemyRoster));
static_assert(StrictlyOrdered(kEnemyAttackRoster));
// A new kind therefore has to be added to both tables at the same position, with both array sizes
// raised by one.
static_assert(SameKinds(), "every kind needs both its stats and its attacks");

// Turns a list entry into its quoted name plus a comma, so one expansion of a list fills a whole
// initializer. The trailing comma after the last entry is legal there.
#define MIKIRI_NAME(name) #name,
// The enum and this array expand the same list, so the numeric value of an enumerator is the index
// of its name. Adding or reordering entries in the list keeps the two in step without an edit
// here.
constexpr std::array<std::string_view, kEffectLoaderCount> kEffectLoaderNames = {
    MIKIRI_EFFECT_LOADERS(MIKIRI_NAME)};
constexpr std::array<std::string_view, kEnemyAttackCount> kEnemyAttackNames = {
    MIKIRI_ENEMY_ATTACKS(MIKIRI_NAME)};
constexpr std::array<std::string_view, kEnemySoundCount> kEnemySoundNames = {
    MIKIRI_ENEMY_SOUNDS(MIKIRI_NAME)};
#undef MIKIRI_NAME

// Shared by the three Name overloads. The enums are stored in a byte and can hold a value outside
// their list after a cast, so the index is checked before the array is read.
template <typename Enum, size_t N>
std::string_view NameIn(const std::array<std::string_view, N>& names, Enum value) {
  const auto i = static_cast<size_t>(value);
  // With the 17 attack routines, indexes 0 to 16 give a name and 17 or more gives an empty view.
  return i < N ? names[i] : std::string_view{};
}

// Returns a pointer into the array that was passed in, so it stays valid only as long as that
// array. Both callers pass tables that live for the whole program.
template <typename Row, size_t N>
const Row* FindIn(const std::array<Row, N>& rows, int monsterNum) {
  // A plain scan that doesn't rely on the order of the rows. Since the order is strict, at most
  // one row can match.
  const auto it = std::find_if(rows.begin(), rows.end(),
                               [&](const Row& row) { return row.MonsterNum == monsterNum; });
  // The end iterator must not be dereferenced, so a miss is turned into nullptr first. Numbers in
  // the gaps between areas, such as 9 or 29, end up here.
  return it == rows.end() ? nullptr : &*it;
}

// One multiplication of an int field: converted to float, multiplied, truncated back.
int32_t Times(int32_t field, float factor) {
  // Because the fraction is dropped on each call, two calls can give less than one call with the
  // combined factor. 17 gold times 1.1 is 18.7, stored as 18, and times 1.2 is 21.6, stored as 21;
  // a single multiplication by 1.32 would give 22.
  return TruncateToInt32(static_cast<float>(field) * factor);
}

}  // namespace

// The returned view refers to a string literal, so callers may keep it without copying the text.
std::string_view Name(EffectLoader loader) {
  return NameIn(kEffectLoaderNames, loader);
}
std::string_view Name(EnemyAttack attack) {
  return NameIn(kEnemyAttackNames, attack);
}
std::string_view Name(EnemySound sound) {
  return NameIn(kEnemySoundNames, sound);
}

// The span refers to the constant table itself, so it is cheap to return and never dangles.
std::span<const EnemyRow> EnemyRoster() {
  return kEnemyRoster;
}
std::span<const EnemyAttackRow> EnemyAttackRoster() {
  return kEnemyAttackRoster;
}

// Callers must check for nullptr before using the row, for instance before passing it by reference
// to ScaleEnemyStats.
const EnemyRow* FindEnemyRow(int monsterNum) {
  return FindIn(kEnemyRoster, monsterNum);
}
const EnemyAttackRow* FindEnemyAttackRow(int monsterNum) {
  return FindIn(kEnemyAttackRoster, monsterNum);
}

// The checks run before the cast because casting a float that doesn't fit an int is undefined
// behaviour. Infinities need no case of their own: they are caught by the two limit comparisons.
int32_t TruncateToInt32(float value) {
  // Must be tested by itself: NaN compares false with both limits and would otherwise reach the
  // cast.
  if (std::isnan(value)) return 0;
  // 2^31 is exact in float; everything below it truncates to a representable int.
  constexpr float kLimit = 2147483648.0f;
  // Includes equality because 2^31 is one more than the largest int.
  if (value >= kLimit) return std::numeric_limits<int32_t>::max();
  // Excludes equality because -2^31 is a valid int and can go through the cast.
  if (value < -kLimit) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

// Works on a copy, so the table row keeps its base numbers. Example: kind 0 at difficulty 4 with
// power-up 5 goes from 50 EHP to 100 and then 150, and from 15 EATK to 22.5 and then 29.25. Its
// speed of 2 becomes 2.4 and is capped to 2. Eexp goes from 1 to 2 (2.5 truncated) and then 3, and
// EGold from 15 to 22 (22.5 truncated) and then 33.
EnemyStats ScaleEnemyStats(const EnemyRow& row, const EnemyScaling& in) {
  EnemyStats s;
  s.EHP = row.EHP;
  s.EATK = row.EATK;
  s.ESPEED = row.ESPEED;
  s.Eexp = row.Eexp;
  s.EGold = row.EGold;

  // Health, attack and speed are floats and keep their fractions; only the two rewards are
  // truncated.
  switch (in.difficulty) {
    case 2:
      s.EHP *= 1.2f;
      s.EATK *= 1.1f;
      s.ESPEED *= 1.1f;
      // A kind worth 1 experience gains nothing at this step: 1.5 is stored as 1.
      s.Eexp = Times(s.Eexp, 1.5f);
      s.EGold = Times(s.EGold, 1.1f);
      // A lower Rack makes the skill easier to win, because the draw has to be above it. The
      // starting 95 leaves 5 winning draws in 100, 90 leaves 10, 85 leaves 15 and 80 leaves 20.
      s.Rack = 90;
      break;
    case 3:
      s.EHP *= 1.5f;
      s.EATK *= 1.2f;
      s.ESPEED *= 1.15f;
      s.Eexp = Times(s.Eexp, 2.0f);
      s.EGold = Times(s.EGold, 1.2f);
      s.Rack = 85;
      break;
    case 4:
      s.EHP *= 2.0f;
      s.EATK *= 1.5f;
      s.ESPEED *= 1.2f;
      s.Eexp = Times(s.Eexp, 2.5f);
      s.EGold = Times(s.EGold, 1.5f);
      s.Rack = 80;
      break;
    // Also takes in any value outside 2 to 4, which leaves the row's numbers and the starting Rack
    // as they are.
    default:  // normal
      break;
  }

  // Multiplies what the difficulty step left, so the two factors compound. Speed and Rack are not
  // touched here.
  switch (in.MonsterPowerUp) {
    case 2:
      s.EHP *= 1.1f;
      s.EATK *= 1.1f;
      s.Eexp = Times(s.Eexp, 1.2f);
      s.EGold = Times(s.EGold, 1.2f);
      break;
    // Levels 3 and 4 share the same factors.
    case 3:
    case 4:
      s.EHP *= 1.3f;
      s.EATK *= 1.2f;
      s.Eexp = Times(s.Eexp, 1.3f);
      s.EGold = Times(s.EGold, 1.3f);
      break;
    case 5:
      s.EHP *= 1.5f;
      s.EATK *= 1.3f;
      s.Eexp = Times(s.Eexp, 1.5f);
      s.EGold = Times(s.EGold, 1.5f);
      break;
    // Covers 0, meaning no power-up, and any other value not listed, such as 1.
    default:
      break;
  }

  // Has to come after the difficulty factors, or they could push a capped speed over the limit
  // again. A base of 1.8 at difficulty 2 gives 1.98 and passes; a base of 2 gives 2.2 and is cut
  // to 2. There is no lower bound, so the demonstration's speed of 0 stays 0.
  if (s.ESPEED > kMaxESPEED) s.ESPEED = kMaxESPEED;

  // Overwrites the results of the steps above, so in the tower neither the kind nor the difficulty
  // affects these five numbers. It sits before the reward boosts so that they still apply.
  if (in.stageSelector == -1) {
    // The tower's floor decides everything but Rack. Worked in 64 bits: a huge floor from a
    // damaged save must not overflow before it saturates.
    const int64_t n = std::max(in.towerFloor, 1);
    // Floor 1 gives 180 EHP and 25 EATK, floor 10 gives 540 and 43.
    s.EHP = static_cast<float>(40 * n + 140);
    s.EATK = static_cast<float>(2 * n + 23);
    s.ESPEED = 1.5f;
    s.EGold = 25;
    constexpr int64_t kIntMax = std::numeric_limits<int32_t>::max();
    // The minimum is taken while the product is still 64 bits wide, which makes the narrowing cast
    // exact. Floor 865920 still pays 2147481600; from the next floor on the result stays at the
    // int maximum.
    s.Eexp = static_cast<int32_t>(std::min(2480 * n, kIntMax));
  }

  // Both boosts are multiplied before the single truncation, so the half point in 3 times 1.5
  // times 2 survives and gives 9, where truncating in between would give 8. The value passes
  // through a float, which holds whole numbers exactly only up to 2^24, so larger rewards may be
  // rounded slightly even with boosts of 1. A reward already at the int maximum rounds up to 2^31
  // and is brought back to the maximum.
  s.Eexp = TruncateToInt32(in.SkillexpUP * static_cast<float>(s.Eexp) *
                           static_cast<float>(in.MovieExpUp));
  // The tower's fixed 25 gold with a skill boost of 1.5 gives 37.5, stored as 37; with a movie
  // factor of 2 as well it gives 75.
  s.EGold = TruncateToInt32(in.SkillgoldUP * static_cast<float>(s.EGold) *
                            static_cast<float>(in.MovieGoldUp));
  return s;
}

}  // namespace mikiri
