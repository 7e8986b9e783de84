/*
 * Pins the monster tables and the arithmetic that scales a monster for battle. The table tests
 * look rows up by kind or walk both rosters and compare them with lists written out by hand, so a
 * change to a kind's loaders, sounds or special routines has to be made here as well. The scaling
 * tests take a row by kind, fill an EnemyScaling through the Battle or Tower helper and compare
 * the EnemyStats that ScaleEnemyStats returns. The last test covers the float to int conversion on
 * its own. No test changes shared state, so they can run in any order.
 */
#include "enemy/EnemyRoster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace mikiri {
namespace {

constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();

// ---- Roster tables ----

TEST(EnemyRosterTest, HoldsExactlyTheKindsOfTheGame) {
  // The two kinds outside the area blocks come first; six blocks of nine (base + 0 to base + 8)
  // follow, which makes 56 kinds in all.
  std::vector<int> expected = {-1, 19};
  for (int base : {0, 20, 30, 40, 50, 60}) {
    for (int i = 0; i <= 8; ++i) expected.push_back(base + i);
  }
  std::set<int> want(expected.begin(), expected.end());

  // The sets ignore row order and merge repeats, so equal sets alone would let a kind listed twice
  // pass. The size checks on the rosters below close that gap.
  std::set<int> stats, attacks;
  for (const EnemyRow& row : EnemyRoster()) stats.insert(row.MonsterNum);
  for (const EnemyAttackRow& row : EnemyAttackRoster()) attacks.insert(row.MonsterNum);
  EXPECT_EQ(stats, want);
  EXPECT_EQ(attacks, want);
  EXPECT_EQ(EnemyRoster().size(), want.size());  // no kind listed twice
  EXPECT_EQ(EnemyAttackRoster().size(), want.size());

  // Lookup is checked apart from content: each finder has to return the row of the very kind asked
  // for, not merely some row. The ASSERTs stop the test before a null row would be dereferenced.
  for (int kind : want) {
    const EnemyRow* row = FindEnemyRow(kind);
    const EnemyAttackRow* attack = FindEnemyAttackRow(kind);
    ASSERT_NE(row, nullptr) << kind;
    ASSERT_NE(attack, nullptr) << kind;
    EXPECT_EQ(row->MonsterNum, kind);
    EXPECT_EQ(attack->MonsterNum, kind);
  }
}

TEST(EnemyRosterTest, UnknownKindsHaveNoRow) {
  // The values sit at the edges of the valid blocks: 9, 29, 39, 49, 59 and 69 come right after an
  // area's last kind, -2 and 18 right before the two lone kinds. The int extremes show that the
  // finders return null for any distance, so callers must check for null before using a row.
  for (int kind : {-2, 9, 10, 18, 29, 39, 49, 59, 69, 100, kIntMin, kIntMax}) {
    EXPECT_EQ(FindEnemyRow(kind), nullptr) << kind;
    EXPECT_EQ(FindEnemyAttackRow(kind), nullptr) << kind;
  }
}

TEST(EnemyRosterTest, SampleRowsCarryTheirNumbers) {
  struct Case {
    int kind;
    std::string_view area, picture;
    float EHP, EATK, ESPEED;
    int32_t Eexp, EGold;
  };
  const Case cases[] = {
      {-1, "tutorial", "GrasslandN_3", 30, 4, 1, 1, 3},
      {1, "Grassland", "GrasslandN_1", 45, 12.5f, 1.5f, 1, 16},
      {2, "Grassland", "GrasslandN_2", 40, 14, 2.5f, 1, 17},  // over the cap until scaled
      {8, "Grassland", "Enemy/GrasslandB", 170, 20, 2, 20, 25},
      {19, "demonstration", "VolcanoN_2", 400, 28, 0, 9, 23},  // never attacks on its timer
      {33, "Snowyfield", "SnowyfieldN_3", 110, 20, 1.2f, 29, 20},
      {46, "Desert", "DesertNB_2", 270, 35, 1.9f, 130, 40},
      {56, "Castle", "CastleNB_2", 320, 42, 1.8f, 400, 66},
      {65, "Darkness", "DarknessNB_1", 530, 60, 1.4f, 3500, 83},
      {68, "Darkness", "Enemy/DarknessB", 1020, 76, 1.9f, 10000, 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const EnemyRow* row = FindEnemyRow(c.kind);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->area, c.area);
    EXPECT_EQ(row->picture, c.picture);
    EXPECT_EQ(row->EHP, c.EHP);
    EXPECT_EQ(row->EATK, c.EATK);
    EXPECT_EQ(row->ESPEED, c.ESPEED);
    EXPECT_EQ(row->Eexp, c.Eexp);
    EXPECT_EQ(row->EGold, c.EGold);
  }
}

// The bases jump from 0 to 20, so the area index cannot be derived as kind / 10 and the bases are
// listed. Kinds -1 and 19 are left out because they borrow pictures: 19 has the area
// "demonstration" but shows VolcanoN_2.
TEST(EnemyRosterTest, AreaAndPictureFollowTheKindNumber) {
  const char* areas[] = {"Grassland", "Volcano", "Snowyfield", "Desert", "Castle", "Darkness"};
  const int bases[] = {0, 20, 30, 40, 50, 60};
  for (int a = 0; a < 6; ++a) {
    for (int i = 0; i <= 8; ++i) {
      const EnemyRow* row = FindEnemyRow(bases[a] + i);
      ASSERT_NE(row, nullptr);
      EXPECT_EQ(row->area, areas[a]) << row->MonsterNum;
      const std::string area = areas[a];
      // Offsets 0 to 3 give the N pictures, 4 to 7 the NB pictures counted from 0 again, and 8 the
      // one under "Enemy/". Kind 46 has offset 6, so it expects DesertNB_2, as in the sample rows.
      const std::string picture = i < 4   ? area + "N_" + std::to_string(i)
                                  : i < 8 ? area + "NB_" + std::to_string(i - 4)
                                          : "Enemy/" + area + "B";
      EXPECT_EQ(row->picture, picture) << row->MonsterNum;
    }
  }
}

// Which kinds use each loader and each sound routine, as the effect and sound catalogues
// list them. A slip in the attack table shows up as a kind missing or extra here.
const std::map<std::string_view, std::set<int>> kLoaderUsers = {
    {"SetUltrasonic", {-1, 0, 3, 6}},
    {"SetSonicstraight", {0, 1, 2, 4}},
    {"SetScales", {0, 3, 6}},
    {"SetSonicUptoDown", {1}},
    {"SetCyclone", {1, 5, 8, 52, 55, 56, 57}},
    {"SetSonicTwo", {2}},
    {"SetSonicDowntoUp", {2}},
    {"SetSonicThree", {4, 52}},
    {"SetContinuityslash", {4, 24}},
    {"SetBitePaticle", {5, 7, 21}},
    {"SetRockParticle", {5}},
    {"SetPoisonFog", {6}},
    {"SetBigBitePaticle", {7, 8, 36}},
    {"Setcameraman", {7}},
    {"SetBigCyclone", {8}},
    {"SetFireCyclone", {19, 22, 23, 25}},
    {"SetFireLance", {19, 25, 26}},
    {"SetFireBless", {19, 26, 27, 28, 54}},
    {"SetFire", {20, 21, 22, 23, 24, 26, 27}},
    {"SetFireBall", {20, 21, 24}},
    {"Setsoridance", {22, 42}},
    {"SetKomainuFire", {23, 25, 51}},
    {"SetFireWall", {27, 28}},
    {"SetFireFall", {28}},
    {"SetWaterBless", {30, 32, 34, 35, 36, 37, 38, 51}},
    {"SetBubbleSplash", {30, 33, 34}},
    {"SetWaterfall", {30, 31, 32, 35, 36}},
    {"SetBubble", {31, 33, 34}},
    {"SetWhirlpool", {31, 32, 38}},
    {"SetBubbleSplashtwo", {35, 37, 54}},
    {"SetAnchor", {37}},
    {"SetMasicsander", {38}},
    {"SetRockCenter", {40, 41, 42, 45}},
    {"SetBladeRoll", {40, 43, 44, 50, 53}},
    {"SetDesrtCyclone", {40, 46, 47, 48}},
    {"SetRockAdvance", {41, 42, 43}},
    {"SetRockBack", {41, 46}},
    {"SetRockthree", {43, 44, 45, 47}},
    {"SetGranddasher", {44, 45, 46}},
    {"SetRockCA", {47, 48, 58}},
    {"SetSakuraSlash", {48}},
    {"SetSlashExplode", {50, 53, 55, 56, 57}},
    {"SetCrossSlash", {50, 55, 62, 64}},
    {"SetSander", {51, 54}},
    {"SetHotoke", {53, 61}},
    {"SetSanderBall", {56, 58}},
    {"SetSanderfall", {57}},
    {"SetRainbowkira", {58}},
    {"SetDarkSlash", {60, 61, 62, 64}},
    {"SetDarkRay", {60, 61, 63, 66}},
    {"SetDarkFallBack", {60, 63, 65, 67}},
    {"SetDarkFallAdvance", {62, 63, 66}},
    {"SetDarkZ", {64, 65}},
    {"SetKama", {65}},
    {"SetDarkBall", {66, 67, 68}},
    {"SetBlackHoll", {67, 68}},
    {"SetKensi", {68}},
};
// Sounds need a table of their own because they do not follow the loaders one to one. Kind 38
// plays WaterfallAudio without using SetWaterfall, and RockCenterAudio serves kinds such as 50 and
// 58 that never load SetRockCenter.
const std::map<std::string_view, std::set<int>> kSoundUsers = {
    {"UltrasonicAudio", {-1, 0, 3, 6, 66, 67, 68}},
    {"SonicStraightAudio", {0, 1, 2, 4}},
    {"SonicTwoAudio", {2}},
    {"SonicThreeAudio", {4, 52}},
    {"ScalesAudio", {0, 3, 6}},
    {"WindAudio", {1, 5, 8, 52, 55, 56, 57}},
    {"ContinuityAudio", {4, 24}},
    {"BiteAudio", {5, 7, 8, 21, 36}},
    {"ExplodeAudio", {5}},
    {"TrumpetAudio", {7}},
    {"BigCycloneAudio", {8}},
    {"FireAudio", {20, 21, 22, 23, 24, 26, 27}},
    {"FireBallAudio", {19, 20, 21, 23, 24, 25, 26, 27, 28, 51}},
    {"FireCycloneAudio", {19, 22, 23, 25}},
    {"SoriAudio", {22, 42}},
    {"FireBlessAudio", {19, 26, 27, 28, 54}},
    {"FireFallAudio", {28}},
    {"WaterBlessAudio", {30, 32, 34, 35, 36, 37, 38, 51}},
    {"BSplashAudio", {30, 33, 34}},
    {"WaterfallAudio", {30, 31, 32, 35, 36, 38}},
    {"BubbleAudio", {31, 33, 34}},
    {"BTwoSplashAudio", {35, 37, 54}},
    {"AnchorAudio", {37}},
    {"MSanderAudio", {38}},
    {"RockCenterAudio", {40, 41, 42, 43, 45, 46, 47, 48, 50, 53, 55, 56, 57, 58}},
    {"BladeAudio", {40, 43, 44, 50, 53}},
    {"DCycloneAudio", {40, 46, 47, 48, 52}},
    {"RockThreeAudio", {43, 44, 45, 47}},
    {"GDasherAudio", {44, 45, 46}},
    {"SakuraSlashAudio", {48, 50, 55, 62, 64, 65}},
    {"SanderAudio", {51, 54}},
    {"HotokeAudio", {53, 61}},
    {"SanderBallAudio", {56, 58}},
    {"SanderFallAudio", {57}},
    {"RainbowAudio", {58}},
    {"DarkSlashAudio", {60, 61, 62, 64}},
    {"DarkRayAudio", {60, 61, 63, 66}},
    {"DarkFallAudio", {60, 62, 63, 65, 66, 67}},
    {"DarkZAudio", {64, 65}},
    {"BlackHollAudio", {67, 68}},
    {"KensiAudio", {68}},
};

TEST(EnemyRosterTest, LoadersAndSoundsAreUsedByTheKindsTheCataloguesList) {
  // Turns the attack roster inside out, from kind to loaders into loader to kinds, so that it can
  // be compared with the catalogues. The keys are views, not copies, so the text behind Name has
  // to outlive these maps. A kind that uses one loader in two slots still counts once.
  std::map<std::string_view, std::set<int>> loaders, sounds;
  for (const EnemyAttackRow& row : EnemyAttackRoster()) {
    for (EffectLoader e : row.effect) loaders[Name(e)].insert(row.MonsterNum);
    for (EnemySound s : row.audio) sounds[Name(s)].insert(row.MonsterNum);
  }
  EXPECT_EQ(loaders, kLoaderUsers);
  EXPECT_EQ(sounds, kSoundUsers);
  // The maps already matched, so these sizes say that each loader and each sound in the
  // enumerations has at least one user. A new enumerator that no kind uses fails here even though
  // the comparison above still passes.
  EXPECT_EQ(kLoaderUsers.size(), static_cast<size_t>(kEffectLoaderCount));
  EXPECT_EQ(kSoundUsers.size(), static_cast<size_t>(kEnemySoundCount));
}

// The catalogue comparison cannot see repeats, since its sets merge them. Kind 3, for instance,
// stands under SetUltrasonic and SetScales only, so one of the two must fill two of its three
// slots. This test keeps such repeats deliberate.
TEST(EnemyRosterTest, OnlyTheseKindsLoadOneEffectTwice) {
  std::set<int> twice;
  for (const EnemyAttackRow& row : EnemyAttackRoster()) {
    const auto& e = row.effect;
    if (e[0] == e[1] || e[0] == e[2] || e[1] == e[2]) twice.insert(row.MonsterNum);
  }
  EXPECT_EQ(twice, (std::set<int>{-1, 3, 20, 33, 52}));
  const EnemyAttackRow* tutorial = FindEnemyAttackRow(-1);
  ASSERT_NE(tutorial, nullptr);
  EXPECT_EQ(tutorial->effect[0], EffectLoader::SetUltrasonic);
  EXPECT_EQ(tutorial->effect[2], EffectLoader::SetUltrasonic);
}

TEST(EnemyRosterTest, EachAttackRoutineServesItsOwnSlot) {
  for (const EnemyAttackRow& row : EnemyAttackRoster()) {
    for (int slot = 0; slot < 3; ++slot) {
      // A routine's name ends in the number of the slot it serves: slot index 1 expects '2', so
      // MoveATK2 is accepted there and NATK1 is not. The empty check has to come first because
      // back() on an empty view is undefined.
      const std::string_view name = Name(row.skill[slot]);
      ASSERT_FALSE(name.empty());
      EXPECT_EQ(name.back(), '1' + slot) << row.MonsterNum << " " << name;
    }
  }
}

TEST(EnemyRosterTest, EveryRoutineButTheStraightShotsIsUsedByTheseKinds) {
  const std::map<EnemyAttack, std::set<int>> expected = {
      {EnemyAttack::PpositionATK1, {5, 7, 20, 21, 22, 23, 24, 26, 27}},
      {EnemyAttack::PpositionATK2, {67, 68}},
      {EnemyAttack::PpositionATK3, {20, 21}},
      {EnemyAttack::PpositionUpATK1, {6}},
      {EnemyAttack::PpositionUpATK2, {3}},
      {EnemyAttack::PpositionUpATK3, {0, 5, 30, 31, 32, 35, 36}},
      {EnemyAttack::MoveATK2, {46, 47, 48, 52, 55, 56, 57}},
      {EnemyAttack::CrossSlashATK3, {50, 55, 62, 64, 65}},
      {EnemyAttack::BigCycloneATK3, {8}},
      {EnemyAttack::FireFallATK3, {28}},
      {EnemyAttack::MasicsanderATK3, {38}},
      {EnemyAttack::SakuraSlashATK3, {48}},
      {EnemyAttack::RainbowkiraATK3, {58}},
      {EnemyAttack::KensiATK3, {68}},
  };
  // Only routines that are met get a key, so the map comparison fails for a listed routine nobody
  // uses as well as for an unlisted one. Loader and routine are independent: kind 65 uses
  // CrossSlashATK3 but loads SetKama rather than SetCrossSlash.
  std::map<EnemyAttack, std::set<int>> used;
  for (const EnemyAttackRow& row : EnemyAttackRoster()) {
    for (EnemyAttack a : row.skill) {
      if (a != EnemyAttack::NATK1 && a != EnemyAttack::NATK2 && a != EnemyAttack::NATK3) {
        used[a].insert(row.MonsterNum);
      }
    }
  }
  EXPECT_EQ(used, expected);
}

// Each flag is compared with a condition on the routines, so it fails in both directions: a flag
// missing where the routine needs it, and a flag set where no routine does. Giving a kind another
// special therefore means changing its extra field too.
TEST(EnemyRosterTest, ExtraSetUpMatchesTheRoutinesThatNeedIt) {
  const std::set<EnemyAttack> specials = {
      EnemyAttack::BigCycloneATK3,  EnemyAttack::FireFallATK3,    EnemyAttack::MasicsanderATK3,
      EnemyAttack::SakuraSlashATK3, EnemyAttack::RainbowkiraATK3, EnemyAttack::KensiATK3};
  std::set<int> background, animator, movie;
  for (const EnemyAttackRow& row : EnemyAttackRoster()) {
    const int k = row.MonsterNum;
    // A boss special darkens the stage, so it needs the background; MoveATK2 drives slot 2's
    // own animator.
    EXPECT_EQ(Has(row.extra, EnemyExtra::Background), specials.count(row.skill[2]) == 1) << k;
    EXPECT_EQ(Has(row.extra, EnemyExtra::SkillAnimator), row.skill[1] == EnemyAttack::MoveATK2)
        << k;
    if (Has(row.extra, EnemyExtra::Background)) background.insert(k);
    if (Has(row.extra, EnemyExtra::SkillAnimator)) animator.insert(k);
    if (Has(row.extra, EnemyExtra::MovieSkill)) movie.insert(k);
  }
  // The background kinds are the last of each area block, base + 8. Kind 48 is in the first two
  // lists because its extra field combines both flags. MovieSkill is tied to no routine here, so
  // its single user is simply listed.
  EXPECT_EQ(background, (std::set<int>{8, 28, 38, 48, 58, 68}));
  EXPECT_EQ(animator, (std::set<int>{46, 47, 48, 52, 55, 56, 57}));
  EXPECT_EQ(movie, (std::set<int>{19}));
}

// The catalogue tests ignore which slot a loader or sound sits in. Comparing whole arrays pins the
// slot order as well, for a few rows: kind 48 must have SetRockCA first and SetSakuraSlash last.
TEST(EnemyRosterTest, SampleAttackRows) {
  const EnemyAttackRow* row = FindEnemyAttackRow(48);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->effect, (std::array{EffectLoader::SetRockCA, EffectLoader::SetDesrtCyclone,
                                     EffectLoader::SetSakuraSlash}));
  EXPECT_EQ(row->skill,
            (std::array{EnemyAttack::NATK1, EnemyAttack::MoveATK2, EnemyAttack::SakuraSlashATK3}));
  EXPECT_EQ(row->audio, (std::array{EnemySound::RockCenterAudio, EnemySound::DCycloneAudio,
                                    EnemySound::SakuraSlashAudio}));
  EXPECT_EQ(row->extra, EnemyExtra::SkillAnimator | EnemyExtra::Background);

  row = FindEnemyAttackRow(68);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->skill,
            (std::array{EnemyAttack::NATK1, EnemyAttack::PpositionATK2, EnemyAttack::KensiATK3}));
  EXPECT_EQ(row->audio, (std::array{EnemySound::UltrasonicAudio, EnemySound::BlackHollAudio,
                                    EnemySound::KensiAudio}));

  row = FindEnemyAttackRow(6);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->skill,
            (std::array{EnemyAttack::PpositionUpATK1, EnemyAttack::NATK2, EnemyAttack::NATK3}));
  EXPECT_EQ(row->extra, EnemyExtra::None);
}

// The spelling matters, odd capitals included, because the catalogue maps above are keyed by these
// strings and the slot test reads their last character.
TEST(EnemyRosterTest, NamesAreSpelledAsTheRoutines) {
  EXPECT_EQ(Name(EffectLoader::SetUltrasonic), "SetUltrasonic");
  EXPECT_EQ(Name(EffectLoader::Setcameraman), "Setcameraman");
  EXPECT_EQ(Name(EffectLoader::SetKensi), "SetKensi");
  EXPECT_EQ(Name(EnemyAttack::NATK1), "NATK1");
  EXPECT_EQ(Name(EnemyAttack::PpositionUpATK2), "PpositionUpATK2");
  EXPECT_EQ(Name(EnemyAttack::KensiATK3), "KensiATK3");
  EXPECT_EQ(Name(EnemySound::UltrasonicAudio), "UltrasonicAudio");
  EXPECT_EQ(Name(EnemySound::MSanderAudio), "MSanderAudio");
  EXPECT_EQ(Name(EnemySound::KensiAudio), "KensiAudio");
  // A value outside the enumeration has no name rather than reading past the list.
  EXPECT_EQ(Name(static_cast<EffectLoader>(kEffectLoaderCount)), "");
  EXPECT_EQ(Name(static_cast<EnemyAttack>(kEnemyAttackCount)), "");
  EXPECT_EQ(Name(static_cast<EnemySound>(kEnemySoundCount)), "");
}

// ---- Scaling ----

class ScaleEnemyStatsTest : public ::testing::Test {
 protected:
  // ASSERT cannot be used in a function that returns a value, so an unknown kind is reported by
  // EXPECT_NE and then yields default stats. The test carries on to its comparisons instead of
  // dereferencing null.
  static EnemyStats Scale(int kind, EnemyScaling in) {
    const EnemyRow* row = FindEnemyRow(kind);
    EXPECT_NE(row, nullptr) << kind;
    return row ? ScaleEnemyStats(*row, in) : EnemyStats{};
  }
  // Selector 11 stands for any ordinary stage, since only -1 selects the tower. The fields not set
  // here keep EnemyScaling's defaults, which leave the rewards unboosted.
  static EnemyScaling Battle(int difficulty, int powerUp) {
    EnemyScaling in;
    in.difficulty = difficulty;
    in.MonsterPowerUp = powerUp;
    in.stageSelector = 11;
    return in;
  }
  // Selector -1 makes towerFloor count. Difficulty still matters in the tower, but only for Rack.
  static EnemyScaling Tower(int floor, int difficulty = 1) {
    EnemyScaling in;
    in.difficulty = difficulty;
    in.stageSelector = -1;
    in.towerFloor = floor;
    return in;
  }
};

// Expected values worked out by hand in single precision: each factor is the float nearest
// its decimal, each product is rounded to float, and an int field is truncated after every
// step. Floats are compared exactly.
TEST_F(ScaleEnemyStatsTest, DifficultyAndPowerUp) {
  // Rack follows difficulty alone: 95, 90, 85 and 80 for difficulties 1 to 4, and 95 for values
  // outside that range. Power-up leaves ESPEED alone as well: kind 1 at difficulty 2 has 1.6500001
  // with power-up 0 and with 2.
  struct Case {
    int kind, difficulty, powerUp;
    float EHP, EATK, ESPEED;
    int32_t Eexp, EGold, Rack;
  };
  // The rounding shows in kind 58 at difficulty 3 with power-up 3: its 1500 experience doubles to
  // 3000, and 3000 × 1.3 in float lands just under 3900, so 3899 is stored. Reordering or merging
  // the factors can change such values.
  const Case cases[] = {
      // Normal difficulty and no power-up leave the row as it is.
      {0, 1, 0, 50.0f, 15.0f, 2.0f, 1, 15, 95},
      // 16 × 1.1 = 17.6 is stored as 17; 1 × 1.5 as 1.
      {1, 2, 0, 54.000004f, 13.75f, 1.6500001f, 1, 17, 90},
      // Gold truncates between the steps: 16 → 17 → 20.4 → 20, not 16 × 1.32 = 21.
      {1, 2, 2, 59.400005f, 15.125f, 1.6500001f, 1, 20, 90},
      // (50 × 1.2) × 1.1 in float is a hair above 66; 50 × 1.32 would give 66 exactly.
      {0, 2, 2, 66.00001f, 18.15f, 2.0f, 1, 19, 90},
      // 90 × 1.3 = 116.99999 in float: a hit point and a gold coin short of the decimals.
      {1, 4, 3, 116.99999f, 22.5f, 1.8000001f, 2, 31, 80},
      {67, 1, 4, 935.99994f, 75.600006f, 1.6f, 5200, 116, 95},
      // 1300 × 1.3 = 1689.9999 in float, stored as 1689.
      {63, 1, 3, 611.0f, 57.600002f, 1.5f, 1689, 85, 95},
      {58, 3, 3, 916.49994f, 69.12f, 1.955f, 3899, 156, 85},
      // The last boss at its hardest: 2.28 is cut to 2.
      {68, 4, 5, 3060.0f, 148.2f, 2.0f, 37500, 270, 80},
      // Stage 42's boss at difficulty 3: 240 × 1.5 × 1.1 = 396, 110 × 2 × 1.2 = 264.
      {45, 3, 2, 396.0f, 42.24f, 1.955f, 264, 50, 85},
      {33, 2, 0, 132.0f, 22.0f, 1.32f, 43, 22, 90},
      // Speed cap: 2.5 × 1.2, 2 × 1.15 and 1.9 × 1.1 all end at 2.
      {2, 4, 0, 80.0f, 21.0f, 2.0f, 2, 25, 80},
      {0, 3, 0, 75.0f, 18.0f, 2.0f, 2, 18, 85},
      {46, 2, 0, 324.0f, 38.5f, 2.0f, 195, 44, 90},
      // The demonstration monster never speeds up from 0.
      {19, 4, 5, 1200.0f, 54.6f, 0.0f, 33, 51, 80},
      // Unknown difficulties and power-ups change nothing.
      {4, 5, 1, 100.0f, 20.0f, 2.0f, 4, 22, 95},
      {4, 0, 6, 100.0f, 20.0f, 2.0f, 4, 22, 95},
      {4, -1, -1, 100.0f, 20.0f, 2.0f, 4, 22, 95},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " difficulty " << c.difficulty
                                      << " power-up " << c.powerUp);
    const EnemyStats s = Scale(c.kind, Battle(c.difficulty, c.powerUp));
    EXPECT_EQ(s.EHP, c.EHP);
    EXPECT_EQ(s.EATK, c.EATK);
    EXPECT_EQ(s.ESPEED, c.ESPEED);
    EXPECT_EQ(s.Eexp, c.Eexp);
    EXPECT_EQ(s.EGold, c.EGold);
    EXPECT_EQ(s.Rack, c.Rack);
  }
}

// Both calls should run the same arithmetic, so the results are compared exactly and for each row,
// not just for samples.
TEST_F(ScaleEnemyStatsTest, PowerUpThreeAndFourAreTheSameTier) {
  for (const EnemyRow& row : EnemyRoster()) {
    const EnemyStats three = ScaleEnemyStats(row, Battle(2, 3));
    const EnemyStats four = ScaleEnemyStats(row, Battle(2, 4));
    EXPECT_EQ(three.EHP, four.EHP) << row.MonsterNum;
    EXPECT_EQ(three.EATK, four.EATK) << row.MonsterNum;
    EXPECT_EQ(three.Eexp, four.Eexp) << row.MonsterNum;
    EXPECT_EQ(three.EGold, four.EGold) << row.MonsterNum;
  }
}

TEST_F(ScaleEnemyStatsTest, NoMonsterAttacksMoreOftenThanTheCap) {
  for (const EnemyRow& row : EnemyRoster()) {
    for (int difficulty = 1; difficulty <= 4; ++difficulty) {
      for (int powerUp : {0, 2, 3, 4, 5}) {
        const float speed = ScaleEnemyStats(row, Battle(difficulty, powerUp)).ESPEED;
        EXPECT_LE(speed, kMaxESPEED) << row.MonsterNum;
        // The lower bound is the row's own speed cut to the cap, because scaling may not slow a
        // monster down otherwise. Kind 2 has 2.5 in its row, so both bounds meet at 2 and the cap
        // must apply even at difficulty 1. Kind 19 stays at 0.
        EXPECT_GE(speed, std::min(row.ESPEED, kMaxESPEED)) << row.MonsterNum;
      }
    }
  }
}

TEST_F(ScaleEnemyStatsTest, TowerFloorReplacesTheStatsButKeepsRack) {
  struct Case {
    int kind, floor, difficulty;
    float EHP, EATK;
    int32_t Eexp, Rack;
  };
  // The expected values follow EHP = 140 + 40 × n, EATK = 23 + 2 × n and Eexp = 2480 × n: floor 3
  // gives 260, 29 and 7440. At floor 865921 the experience would be 2147484080, past the int
  // limit, so it saturates. At floor kIntMax even 40 × n no longer fits 32 bits, so the hit points
  // must not be worked out in int32_t.
  const Case cases[] = {
      {0, 1, 1, 180.0f, 25.0f, 2480, 95},  // the first floor, whatever the kind
      {68, 1, 4, 180.0f, 25.0f, 2480, 80},
      {19, 1, 2, 180.0f, 25.0f, 2480, 90},
      {8, 3, 3, 260.0f, 29.0f, 7440, 85},
      {45, 100, 1, 4140.0f, 223.0f, 248000, 95},
      // Eexp 2480 × n fits up to floor 865920 and saturates beyond.
      {60, 865920, 1, 34636940.0f, 1731863.0f, 2147481600, 95},
      {60, 865921, 1, 34636980.0f, 1731865.0f, kIntMax, 95},
      {60, kIntMax, 1, 85899345920.0f, 4294967296.0f, kIntMax, 95},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " floor " << c.floor);
    EnemyScaling in = Tower(c.floor, c.difficulty);
    in.MonsterPowerUp = 5;  // the tower's stats ignore it
    const EnemyStats s = Scale(c.kind, in);
    EXPECT_EQ(s.EHP, c.EHP);
    EXPECT_EQ(s.EATK, c.EATK);
    // Speed and gold are the same on each floor and for each kind, unlike the values taken from
    // the case. Rack still comes from the difficulty, which is why kind 68 at difficulty 4 expects
    // 80.
    EXPECT_EQ(s.ESPEED, 1.5f);
    EXPECT_EQ(s.Eexp, c.Eexp);
    EXPECT_EQ(s.EGold, 25);
    EXPECT_EQ(s.Rack, c.Rack);
  }
}

TEST_F(ScaleEnemyStatsTest, TowerFloorBelowTheFirstIsTheFirst) {
  // A save whose tower floor never got written still reads -1 there; fighting floor -1 would
  // pay -2480 experience.
  for (int floor : {0, -1, kIntMin}) {
    const EnemyStats s = Scale(50, Tower(floor));
    EXPECT_EQ(s.EHP, 180.0f) << floor;
    EXPECT_EQ(s.EATK, 25.0f) << floor;
    EXPECT_EQ(s.Eexp, 2480) << floor;
  }
}

TEST_F(ScaleEnemyStatsTest, OnlyTheTowerSelectorUsesTheFloor) {
  // Selector -2 shows that the tower is chosen by -1 exactly, not by any negative number. If floor
  // 50 leaked in, kind 68 would have 2140 hit points and 124000 experience instead of its row's
  // 1020 and 10000.
  for (int selector : {11, 65, 9, -2}) {
    EnemyScaling in = Battle(1, 0);
    in.stageSelector = selector;
    in.towerFloor = 50;
    const EnemyStats s = Scale(68, in);
    EXPECT_EQ(s.EHP, 1020.0f) << selector;
    EXPECT_EQ(s.Eexp, 10000) << selector;
  }
}

TEST_F(ScaleEnemyStatsTest, RewardBoosts) {
  struct Case {
    int kind;
    bool tower;
    float SkillexpUP, SkillgoldUP;
    int MovieExpUp, MovieGoldUp;
    int32_t Eexp, EGold;
  };
  const Case cases[] = {
      {0, false, 1.0f, 1.0f, 1, 1, 1, 15},
      // Truncated once, after both factors: 15 × 1.1 × 2 = 33, not 16 × 2.
      {0, false, 1.1f, 1.1f, 2, 2, 2, 33},
      {58, false, 1.2f, 1.11f, 1, 1, 1800, 111},
      {68, false, 1.2f, 1.0f, 2, 2, 24000, 240},
      // Tower floor 3 with the experience video: 7440 × 2.
      {0, true, 1.0f, 1.0f, 2, 1, 14880, 25},
      {0, true, 1.2f, 1.2f, 2, 2, 17856, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // Difficulty 1 without power-up leaves the row unscaled, so a difference from it can only come
    // from the boosts. In the tower they apply to the floor's rewards instead: 7440 × 1.2 × 2 =
    // 17856 experience and 25 × 1.2 × 2 = 60 gold.
    EnemyScaling in = c.tower ? Tower(3) : Battle(1, 0);
    in.SkillexpUP = c.SkillexpUP;
    in.SkillgoldUP = c.SkillgoldUP;
    in.MovieExpUp = c.MovieExpUp;
    in.MovieGoldUp = c.MovieGoldUp;
    const EnemyStats s = Scale(c.kind, in);
    EXPECT_EQ(s.Eexp, c.Eexp);
    EXPECT_EQ(s.EGold, c.EGold);
  }
}

TEST_F(ScaleEnemyStatsTest, BoostedRewardsSaturateInsteadOfWrapping) {
  // Floor 500000 pays 1.24e9 experience; doubled it no longer fits an int.
  EnemyScaling in = Tower(500000);
  // The same input is changed step by step from here on, so the order of the lines matters: each
  // expectation depends on the factors left by the ones before it.
  in.MovieExpUp = 2;
  EXPECT_EQ(Scale(0, in).Eexp, kIntMax);
  in.SkillexpUP = 1.2f;
  EXPECT_EQ(Scale(0, in).Eexp, kIntMax);
  // With both factors back at 1 the floor's own 2480 × 500000 must come through unchanged, which
  // shows that the boosts caused the saturation. 1240000000 is a multiple of 128, the float
  // spacing at that size, so it survives a trip through float exactly.
  in.MovieExpUp = 1;
  in.SkillexpUP = 1.0f;
  EXPECT_EQ(Scale(0, in).Eexp, 1240000000);

  // A factor gone wrong must not reach an undefined conversion either.
  in.SkillgoldUP = std::numeric_limits<float>::infinity();
  // The tower's 25 gold times infinity is infinity, which ends at the int limit of the same sign.
  // NaN has no sign or size to saturate towards and gives 0.
  EXPECT_EQ(Scale(0, in).EGold, kIntMax);
  in.SkillgoldUP = -std::numeric_limits<float>::infinity();
  EXPECT_EQ(Scale(0, in).EGold, kIntMin);
  in.SkillgoldUP = std::nanf("");
  EXPECT_EQ(Scale(0, in).EGold, 0);
}

// Converting a float outside the int range is undefined in C++, so the limits have to be tested
// before the cast. This conversion is what keeps scaled rewards from wrapping.
TEST(TruncateToInt32Test, TruncatesTowardZeroAndSaturates) {
  struct Case {
    float value;
    int32_t expected;
  };
  // Near 2^31 floats are 128 apart below and 256 apart above, so the cases step from the last
  // value that fits to the first that does not. kIntMax itself has no float and rounds up to 2^31,
  // while kIntMin is exact: -2147483648 converts as it is, and -2147483904 is the next float down.
  // NaN fails every ordered comparison, so range checks alone would not settle it.
  const Case cases[] = {
      {0.0f, 0},
      {17.6f, 17},
      {-17.6f, -17},
      {0.99999994f, 0},
      {2147483520.0f, 2147483520},  // the largest float below 2^31
      {2147483648.0f, kIntMax},     // what a float makes of kIntMax
      {1e20f, kIntMax},
      {std::numeric_limits<float>::infinity(), kIntMax},
      {-2147483648.0f, kIntMin},
      {-2147483904.0f, kIntMin},
      {-std::numeric_limits<float>::infinity(), kIntMin},
      {std::numeric_limits<float>::quiet_NaN(), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TruncateToInt32(c.value), c.expected) << c.value;
  }
}

}  // namespace
}  // namespace mikiri
