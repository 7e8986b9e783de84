/*
 * Checks DecideSpawn, which turns a stage selector, an appearance count and what is already loaded
 * into the next monster with its pictures and talks. Chance enters only through a draw function
 * taking a range whose end is excluded, so the fixture can script the values and record the ranges
 * asked for. In the campaign and the tower, counts 0 to 3 bring ordinary monsters and 4 the boss;
 * from 5 on nothing comes. An empty backdrop or sheet in the result means there is none to load.
 * The later tests walk every combination of draws or use the game's own Random.
 */
#include "battle/SpawnTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "enemy/EnemyRoster.h"
#include "platform/Random.h"

namespace mikiri {
namespace {

using Draws = std::vector<std::pair<int, int>>;

// Hands out scripted values and records every range asked for, in order.
class SpawnTableTest : public ::testing::Test {
 protected:
  // Runs one decision with a fresh script. The left-over check here and the failure in Draw
  // together fix the number of draws exactly, so a test that passes no values also asserts that
  // nothing is drawn. draws_ is cleared first and describes only the latest call.
  std::optional<SpawnDecision> Spawn(const SpawnInput& in, std::vector<int> values = {}) {
    values_ = std::move(values);
    next_ = 0;
    draws_.clear();
    auto result = DecideSpawn(in, [this](int m, int n) { return Draw(m, n); });
    EXPECT_EQ(next_, values_.size()) << "scripted draws left over";
    return result;
  }

  // Leaves highestCleared at the default of SpawnInput; tests that depend on the last boss's talk
  // set it themselves.
  static SpawnInput Appearance(int selector, int count, bool backdropSet = false,
                               bool sheetLoaded = false) {
    SpawnInput in;
    in.stageSelector = selector;
    in.MAppearCount = count;
    in.backdropSet = backdropSet;
    in.sheetLoaded = sheetLoaded;
    return in;
  }

  Draws draws_;

 private:
  // Records the range even when the script has run out. It then reports a failure but still
  // returns m, a value inside the range, so that DecideSpawn can finish and the test can show its
  // other mismatches.
  int Draw(int m, int n) {
    draws_.emplace_back(m, n);
    if (next_ >= values_.size()) {
      ADD_FAILURE() << "unscripted draw " << m << ".." << n;
      return m;
    }
    return values_[next_++];
  }

  std::vector<int> values_;
  size_t next_ = 0;
};

struct AreaCase {
  int selectorTens;
  int base;
  std::string name;
};
// The base of an area does not follow from its selector: Grassland has selectors 11 to 15 but base
// 0, Volcano 21 to 25 and base 20. Base + 0 to 3 are the ordinary kinds, + 4 to 7 the strong ones
// and + 8 the area's boss. The order of the rows is also the order of the tower's area draw, which
// indexes this table below.
const AreaCase kAreaCases[] = {{1, 0, "Grassland"}, {2, 20, "Volcano"}, {3, 30, "Snowyfield"},
                               {4, 40, "Desert"},   {5, 50, "Castle"},  {6, 60, "Darkness"}};

// The stage within the area does not affect the ordinary kinds: 21 and 25 both draw from 20 up to
// but not including 24. The offset from the base picks the sprite, so a draw of 22 gives
// VolcanoN_2.
TEST_F(SpawnTableTest, CampaignOrdinaryDrawsAKindOfItsArea) {
  for (const AreaCase& area : kAreaCases) {
    for (int stage = 1; stage <= 5; ++stage) {
      const int selector = area.selectorTens * 10 + stage;
      for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(::testing::Message() << "stage " << selector << " draw " << i);
        const auto d = Spawn(Appearance(selector, i), {area.base + i});
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(draws_, (Draws{{area.base, area.base + 4}}));
        EXPECT_EQ(d->MonsterNum, area.base + i);
        EXPECT_EQ(d->spriteName, area.name + "N_" + std::to_string(i));
        EXPECT_EQ(d->spritePath, "");
        EXPECT_EQ(d->backdrop, "Map/" + area.name);
        EXPECT_EQ(d->sheet, "Enemy/" + area.name + "N");
        EXPECT_FALSE(d->tutorialTalk);
        EXPECT_FALSE(d->lastBossTalk);
      }
    }
  }
}

// The two flags decide what is loaded, each on its own, and not the count: at count 2 a missing
// sheet is asked for again while the backdrop stays, and the other way round.
TEST_F(SpawnTableTest, CampaignKeepsItsBackdropAndSheetOnceLoaded) {
  struct Case {
    int count;
    bool backdropSet, sheetLoaded;
    std::string_view backdrop, sheet;
  };
  const Case cases[] = {
      {0, false, false, "Map/Volcano", "Enemy/VolcanoN"},  // the battle's first monster
      {1, true, true, "", ""},
      {3, true, true, "", ""},
      {2, true, false, "", "Enemy/VolcanoN"},  // a sheet that failed to load is tried again
      {2, false, true, "Map/Volcano", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    const auto d = Spawn(Appearance(23, c.count, c.backdropSet, c.sheetLoaded), {22});
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->MonsterNum, 22);
    EXPECT_EQ(d->spriteName, "VolcanoN_2");
    EXPECT_EQ(d->backdrop, c.backdrop);
    EXPECT_EQ(d->sheet, c.sheet);
  }
}

// The kind of a campaign boss is base + 3 + stage, so 23 gives 20 + 3 + 3 = 26 with sprite
// VolcanoNB_2. The fifth stage of an area differs: its boss has a single picture in spritePath,
// and both sheet and spriteName stay empty.
TEST_F(SpawnTableTest, CampaignBossOfEveryStage) {
  struct Case {
    int selector, kind;
    std::string_view sheet, spriteName, spritePath;
  };
  const Case cases[] = {
      {11, 4, "Enemy/GrasslandNB", "GrasslandNB_0", ""},
      {12, 5, "Enemy/GrasslandNB", "GrasslandNB_1", ""},
      {13, 6, "Enemy/GrasslandNB", "GrasslandNB_2", ""},
      {14, 7, "Enemy/GrasslandNB", "GrasslandNB_3", ""},
      {15, 8, "", "", "Enemy/GrasslandB"},
      {21, 24, "Enemy/VolcanoNB", "VolcanoNB_0", ""},
      {22, 25, "Enemy/VolcanoNB", "VolcanoNB_1", ""},
      {23, 26, "Enemy/VolcanoNB", "VolcanoNB_2", ""},
      {24, 27, "Enemy/VolcanoNB", "VolcanoNB_3", ""},
      {25, 28, "", "", "Enemy/VolcanoB"},
      {31, 34, "Enemy/SnowyfieldNB", "SnowyfieldNB_0", ""},
      {32, 35, "Enemy/SnowyfieldNB", "SnowyfieldNB_1", ""},
      {33, 36, "Enemy/SnowyfieldNB", "SnowyfieldNB_2", ""},
      {34, 37, "Enemy/SnowyfieldNB", "SnowyfieldNB_3", ""},
      {35, 38, "", "", "Enemy/SnowyfieldB"},
      {41, 44, "Enemy/DesertNB", "DesertNB_0", ""},
      {42, 45, "Enemy/DesertNB", "DesertNB_1", ""},
      {43, 46, "Enemy/DesertNB", "DesertNB_2", ""},
      {44, 47, "Enemy/DesertNB", "DesertNB_3", ""},
      {45, 48, "", "", "Enemy/DesertB"},
      {51, 54, "Enemy/CastleNB", "CastleNB_0", ""},
      {52, 55, "Enemy/CastleNB", "CastleNB_1", ""},
      {53, 56, "Enemy/CastleNB", "CastleNB_2", ""},
      {54, 57, "Enemy/CastleNB", "CastleNB_3", ""},
      {55, 58, "", "", "Enemy/CastleB"},
      {61, 64, "Enemy/DarknessNB", "DarknessNB_0", ""},
      {62, 65, "Enemy/DarknessNB", "DarknessNB_1", ""},
      {63, 66, "Enemy/DarknessNB", "DarknessNB_2", ""},
      {64, 67, "Enemy/DarknessNB", "DarknessNB_3", ""},
      {65, 68, "", "", "Enemy/samurai"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selector);
    // The ordinary sheet is loaded by now; the strong sheet replaces it.
    SpawnInput in = Appearance(c.selector, 4, true, true);
    // Silences the talk before the last boss, so that the row for 65 can share the lastBossTalk
    // check with the others.
    in.highestCleared = 65;
    const auto d = Spawn(in);
    ASSERT_TRUE(d.has_value());
    // A campaign boss is fixed by its stage and must not use up a random number.
    EXPECT_TRUE(draws_.empty());
    EXPECT_EQ(d->MonsterNum, c.kind);
    EXPECT_EQ(d->sheet, c.sheet);
    EXPECT_EQ(d->spriteName, c.spriteName);
    EXPECT_EQ(d->spritePath, c.spritePath);
    EXPECT_EQ(d->backdrop, "");
    EXPECT_EQ(d->spriteScale, c.selector == 65 ? 0.7f : 1.0f);
    EXPECT_FALSE(d->lastBossTalk);
  }
}

TEST_F(SpawnTableTest, LastBossTalksUntilStage65IsCleared) {
  struct Case {
    int highestCleared;
    bool talk;
  };
  const Case cases[] = {{0, true}, {55, true}, {64, true}, {65, false}, {66, false}};
  for (const Case& c : cases) {
    SpawnInput in = Appearance(65, 4, true, true);
    in.highestCleared = c.highestCleared;
    const auto d = Spawn(in);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->lastBossTalk, c.talk) << c.highestCleared;
  }
  // Only the boss of stage 65 talks, never its ordinary monsters or another boss.
  SpawnInput ordinary = Appearance(65, 0);
  // value() throws when no monster came, which fails the test instead of reading an empty result.
  EXPECT_FALSE(Spawn(ordinary, {60}).value().lastBossTalk);
  EXPECT_FALSE(Spawn(Appearance(64, 4)).value().lastBossTalk);
}

// The area has to be drawn first because it fixes the second range: 1 picks Volcano, and the kind
// then comes from 20 up to but not including 24. The backdrop is the Castle's whichever area is
// drawn.
TEST_F(SpawnTableTest, TowerOrdinaryDrawsAnAreaThenAKind) {
  for (int a = 0; a < 6; ++a) {
    const AreaCase& area = kAreaCases[a];
    SCOPED_TRACE(area.name);
    const auto d = Spawn(Appearance(-1, 0), {a, area.base + 3});
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(draws_, (Draws{{0, 6}, {area.base, area.base + 4}}));
    EXPECT_EQ(d->MonsterNum, area.base + 3);
    EXPECT_EQ(d->backdrop, "Map/Castle");
    EXPECT_EQ(d->sheet, "Enemy/" + area.name + "N");
    EXPECT_EQ(d->spriteName, area.name + "N_3");
  }
}

TEST_F(SpawnTableTest, TowerReloadsTheSheetButKeepsTheBackdrop) {
  // Two monsters from different areas in a row: the second loads its own sheet although
  // one is loaded, and the backdrop stays the Castle's.
  auto first = Spawn(Appearance(-1, 0), {0, 2});
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->sheet, "Enemy/GrasslandN");
  auto second = Spawn(Appearance(-1, 1, true, true), {5, 61});
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(second->MonsterNum, 61);
  EXPECT_EQ(second->sheet, "Enemy/DarknessN");
  EXPECT_EQ(second->spriteName, "DarknessN_1");
  EXPECT_EQ(second->backdrop, "");
}

// The second range runs from base + 4 up to but not including base + 9, so it covers the four
// strong kinds and the area boss. For Volcano that is 24 to 28: 27 takes VolcanoNB_3 from the
// strong sheet, while a 28 would be the boss with its own picture.
TEST_F(SpawnTableTest, TowerBossIsAStrongMonsterOrTheAreaBoss) {
  struct Case {
    int area, kind;
    std::string_view sheet, spriteName, spritePath;
  };
  const Case cases[] = {
      {0, 4, "Enemy/GrasslandNB", "GrasslandNB_0", ""},
      {0, 8, "", "", "Enemy/GrasslandB"},  // the same boss as stage 15's
      {1, 27, "Enemy/VolcanoNB", "VolcanoNB_3", ""},
      {2, 38, "", "", "Enemy/SnowyfieldB"},
      {3, 45, "Enemy/DesertNB", "DesertNB_1", ""},
      {4, 58, "", "", "Enemy/CastleB"},
      {5, 66, "Enemy/DarknessNB", "DarknessNB_2", ""},
      {5, 68, "", "", "Enemy/DarknessB"},  // not the samurai of stage 65
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const int base = kAreaCases[c.area].base;
    SpawnInput in = Appearance(-1, 4, true, true);
    in.highestCleared = 0;  // the tower's last boss never talks
    const auto d = Spawn(in, {c.area, c.kind});
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(draws_, (Draws{{0, 6}, {base + 4, base + 9}}));
    EXPECT_EQ(d->MonsterNum, c.kind);
    EXPECT_EQ(d->sheet, c.sheet);
    EXPECT_EQ(d->spriteName, c.spriteName);
    EXPECT_EQ(d->spritePath, c.spritePath);
    EXPECT_EQ(d->backdrop, "");
    EXPECT_EQ(d->spriteScale, 1.0f);
    EXPECT_FALSE(d->lastBossTalk);
  }
}

// The -1 expected as MonsterNum is the training monster's kind and has nothing to do with the
// tower's selector. Its sprite is fixed too, so the tutorial draws nothing.
TEST_F(SpawnTableTest, TutorialBringsItsTrainingMonsterAndTalk) {
  for (bool set : {false, true}) {
    const auto d = Spawn(Appearance(9, 0, set, false));
    ASSERT_TRUE(d.has_value());
    EXPECT_TRUE(draws_.empty());
    EXPECT_EQ(d->MonsterNum, -1);
    EXPECT_EQ(d->backdrop, "Map/Grassland") << "set regardless of what is shown";
    EXPECT_EQ(d->sheet, "Enemy/GrasslandN");
    EXPECT_EQ(d->spriteName, "GrasslandN_3");
    EXPECT_TRUE(d->tutorialTalk);
  }
  // Its single monster pushes the count past the boss, so no fifth one exists.
  EXPECT_FALSE(Spawn(Appearance(9, 4)).has_value());
}

// Here the picture does not follow from the kind: 19 lies outside every area's kinds and borrows
// VolcanoN_2, which kind 22 wears in the campaign. Nothing is drawn, and the fifth appearance
// keeps kind 19 but names no picture at all.
TEST_F(SpawnTableTest, DemonstrationKeepsKind19) {
  const auto first = Spawn(Appearance(-2, 0));
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->MonsterNum, 19);
  EXPECT_EQ(first->backdrop, "Map/Volcano");
  EXPECT_EQ(first->sheet, "Enemy/VolcanoN");
  EXPECT_EQ(first->spriteName, "VolcanoN_2");

  const auto later = Spawn(Appearance(-2, 2, true, true));
  ASSERT_TRUE(later.has_value());
  EXPECT_EQ(later->backdrop, "");
  EXPECT_EQ(later->sheet, "");
  EXPECT_EQ(later->spriteName, "VolcanoN_2");

  const auto fifth = Spawn(Appearance(-2, 4, true, true));
  ASSERT_TRUE(fifth.has_value());
  EXPECT_TRUE(draws_.empty());
  EXPECT_EQ(fifth->MonsterNum, 19);
  EXPECT_EQ(fifth->sheet, "");
  EXPECT_EQ(fifth->spriteName, "");
  EXPECT_EQ(fifth->spritePath, "");  // the template's own picture stays
  EXPECT_FALSE(fifth->tutorialTalk);
}

// The selectors surround the valid blocks, such as 10 and 16 around 11 to 15. The second loop
// takes valid selectors past the fifth appearance. In both cases no draw may happen either, since
// it would move the random sequence on for a monster that never comes.
TEST_F(SpawnTableTest, NothingForUnknownSelectorsOrAfterTheFifth) {
  for (int selector : {0, 1, 8, 10, 16, 19, 20, 26, 60, 66, 70, 75, 99, -3, -100}) {
    for (int count : {0, 4}) {
      EXPECT_FALSE(Spawn(Appearance(selector, count)).has_value()) << selector;
      EXPECT_TRUE(draws_.empty()) << selector;
    }
  }
  for (int selector : {9, 11, 65, -1, -2}) {
    EXPECT_FALSE(Spawn(Appearance(selector, 5)).has_value()) << selector;
    EXPECT_FALSE(Spawn(Appearance(selector, 9)).has_value()) << selector;
    EXPECT_TRUE(draws_.empty()) << selector;
  }
}

TEST_F(SpawnTableTest, DrawsOutsideTheirRangeAreHeldInside) {
  // A faulty source must not index past the area or sprite tables.
  auto d = Spawn(Appearance(-1, 0), {99, -7});
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ(d->MonsterNum, 60);
  EXPECT_EQ(d->spriteName, "DarknessN_0");
  // The area -1 becomes 0, Grassland, with a boss range of 4 up to but not including 9, so 100 is
  // held to 8, the area boss.
  d = Spawn(Appearance(-1, 4), {-1, 100});
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ(d->MonsterNum, 8);
  EXPECT_EQ(d->spritePath, "Enemy/GrasslandB");
  // 44 is the excluded end of Desert's range, one too many, and becomes 43. Let through, it would
  // name a strong kind.
  d = Spawn(Appearance(42, 0), {44});
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ(d->MonsterNum, 43);
}

// Runs the table once for every combination of values its draws can take.
void ForEveryDraw(const SpawnInput& in, const std::function<void(const SpawnDecision&)>& visit) {
  // The values settled so far, one for each draw in order. All levels of the recursion share it,
  // so each push below needs its pop before the next value is tried.
  std::vector<int> prefix;
  std::function<void()> explore = [&] {
    Draws ranges;
    const auto d = DecideSpawn(in, [&](int m, int n) {
      ranges.emplace_back(m, n);
      // Beyond the settled values m only stands in to let the call finish. The decision built on
      // it is thrown away, because more ranges than settled values were then recorded.
      return ranges.size() <= prefix.size() ? prefix[ranges.size() - 1] : m;
    });
    if (ranges.size() <= prefix.size()) {
      // Reached only when every draw was answered from prefix, so each combination is visited
      // once. Inputs that bring no monster are passed over without a visit.
      if (d) visit(*d);
      return;
    }
    // Opens just the first unsettled draw, because later ranges can depend on its value. For the
    // tower's count 0 this settles the area from 0 to 5, then runs again to learn that area's own
    // kind range, which makes 6 x 4 = 24 visits.
    const auto [m, n] = ranges[prefix.size()];
    for (int v = m; v < n; ++v) {
      prefix.push_back(v);
      explore();
      prefix.pop_back();
    }
  };
  explore();
}

// Every kind the table can place exists in both roster tables and wears the picture the
// roster names for it.
// Every kind an appearance can bring, as the game's generator would come to them: the
// enumeration holds each once and nothing the generator never brings.
TEST(SpawnTablePossibleTest, HoldsExactlyWhatTheDrawsCanBring) {
  struct Case {
    int selector, count;
    size_t kinds;
  };
  const Case cases[] = {
      {23, 0, 4},   // an ordinary monster of Volcano's stage 3
      {23, 4, 1},   // its boss
      {-1, 0, 24},  // the tower: six areas, four kinds each
      {-1, 4, 30},  // the tower's boss: five strong kinds of each area
      {9, 0, 1},    // the tutorial's one monster
      {9, 4, 0},    // and no fifth
      {7, 0, 0},    // a selector the table does not know
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "selector " << c.selector << ", appearance " << c.count);
    SpawnInput in;
    in.stageSelector = c.selector;
    in.MAppearCount = c.count;
    std::set<int> possible;
    // A repeated kind shows up here, because insert reports false for one already in the set.
    for (const SpawnDecision& d : PossibleSpawns(in))
      EXPECT_TRUE(possible.insert(d.MonsterNum).second) << "twice: " << d.MonsterNum;
    EXPECT_EQ(possible.size(), c.kinds);
    Random random(5);
    // Matching sizes alone would not show a wrong kind in the list. Sampling with a fixed seed
    // checks the other direction: whatever DecideSpawn brings must be listed. For the rows with 0
    // kinds a monster coming at all would fail.
    for (int i = 0; i < 400; ++i) {
      const auto d = DecideSpawn(in, [&](int m, int n) { return random.Range(m, n); });
      if (d) {
        EXPECT_TRUE(possible.count(d->MonsterNum)) << "never listed: " << d->MonsterNum;
      }
    }
  }
}

// Goes through the tutorial, the tower, the demonstration and all thirty campaign stages at counts
// 0 to 4, trying each possible draw. A kind without a row in either roster table fails here.
TEST(SpawnTableRosterTest, EveryKindItPlacesHasARosterRow) {
  std::vector<int> selectors = {9, -1, -2};
  for (int tens = 1; tens <= 6; ++tens) {
    for (int stage = 1; stage <= 5; ++stage) selectors.push_back(tens * 10 + stage);
  }
  std::set<int> placed;
  for (int selector : selectors) {
    for (int count = 0; count <= 4; ++count) {
      SpawnInput in;
      in.stageSelector = selector;
      in.MAppearCount = count;
      ForEveryDraw(in, [&](const SpawnDecision& d) {
        SCOPED_TRACE(::testing::Message() << "stage " << selector << " kind " << d.MonsterNum);
        placed.insert(d.MonsterNum);
        const EnemyRow* row = FindEnemyRow(d.MonsterNum);
        // A failed ASSERT leaves only this lambda, so the remaining draws and stages are still
        // checked.
        ASSERT_NE(row, nullptr);
        EXPECT_NE(FindEnemyAttackRow(d.MonsterNum), nullptr);
        // The samurai is the last boss's story picture; the demonstration's fifth monster
        // keeps the template's.
        if (d.spritePath == "Enemy/samurai" || (selector == -2 && count == 4)) return;
        // An empty spriteName means the monster has a picture of its own, so the path is compared
        // instead: kind 22 must match VolcanoN_2, kind 28 Enemy/VolcanoB.
        EXPECT_EQ(d.spriteName.empty() ? d.spritePath : d.spriteName, row->picture);
      });
    }
  }
  // Each placed kind has a row by now, so equal sizes show that no row is left unused. The six
  // areas bring nine kinds each, and the tutorial's -1 and the demonstration's 19 make it 56.
  EXPECT_EQ(placed.size(), EnemyRoster().size());  // and every kind comes up somewhere
}

TEST(SpawnTableGameRandomTest, Stage23OverManyBattles) {
  Random random(23);
  const SpawnDraw draw = [&](int m, int n) { return random.Range(m, n); };
  std::set<int> ordinary;
  // 800 ordinary draws over four kinds leave practically no chance of missing one, and the fixed
  // seed makes each run the same. The boss is kind 26 in every battle.
  for (int battle = 0; battle < 200; ++battle) {
    for (int count = 0; count < 4; ++count) {
      SpawnInput in;
      in.stageSelector = 23;
      in.MAppearCount = count;
      in.sheetLoaded = count > 0;
      in.backdropSet = count > 0;
      const auto d = DecideSpawn(in, draw);
      ASSERT_TRUE(d.has_value());
      ordinary.insert(d->MonsterNum);
    }
    SpawnInput boss;
    boss.stageSelector = 23;
    boss.MAppearCount = 4;
    const auto d = DecideSpawn(boss, draw);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->MonsterNum, 26);
    EXPECT_EQ(d->spriteName, "VolcanoNB_2");
  }
  EXPECT_EQ(ordinary, (std::set<int>{20, 21, 22, 23}));
}

TEST(SpawnTableGameRandomTest, TowerConsumesTheGeneratorInTableOrder) {
  // The same seed gives the same monsters as drawing the area and then the kind by hand.
  Random game(7), reference(7);
  const SpawnDraw draw = [&](int m, int n) { return game.Range(m, n); };
  const int bases[] = {0, 20, 30, 40, 50, 60};
  for (int i = 0; i < 50; ++i) {
    SpawnInput in;
    in.stageSelector = -1;
    // Each fifth round is a boss appearance, so both kinds of second range take turns on one
    // running sequence.
    in.MAppearCount = i % 5;
    const auto d = DecideSpawn(in, draw);
    ASSERT_TRUE(d.has_value());
    const int base = bases[reference.Range(0, 6)];
    const int kind =
        in.MAppearCount < 4 ? reference.Range(base, base + 4) : reference.Range(base + 4, base + 9);
    EXPECT_EQ(d->MonsterNum, kind) << i;
  }
}

}  // namespace
}  // namespace mikiri
