/*
 * Checks the map's rules as plain functions, without booting a game: levels, progress, stages,
 * areas, texts, owned skills and the tap test. Most tests run a table of inputs chosen on both
 * sides of a boundary, with damaged values such as negative progress or a cap out of range among
 * them. The results chain in places, as when a progress band is fed on to find the last obtainable
 * skill. No state is shared between tests.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "data/PStatus.h"
#include "data/SaveData.h"
#include "data/Skills.h"
#include "map/MapRules.h"

namespace mikiri {
namespace {

TEST(MapRules, LevelText) {
  struct Case {
    int32_t exp;
    const char* text;
    float nextLvExp;
  };
  const Case cases[] = {
      // A new game: level 1, 1.64 points short of the next, shown as its whole part.
      {10, "Lv 1    NextLv 1\nHP 100   ATK 10", 1.6415322f},
      // Under one point short shows 1.
      {11, "Lv 1    NextLv 1\nHP 100   ATK 10", 0.6415322f},
      {12, "Lv 2    NextLv 2\nHP 110   ATK 10", 2.5519152f},
      {15, "Lv 3    NextLv 3\nHP 120   ATK 11", 3.1898940f},
      {1000, "Lv 21    NextLv 9\nHP 300   ATK 20", 9.7419587f},
      // The quotient in single precision says 55 here, a level the battle does not give.
      {213821, "Lv 45    NextLv 1\nHP 540   ATK 32", 0.1768074f},
      // The largest experience: the figure is the nearest single-precision value.
      {2147483647, "Lv 87    NextLv 365972192\nHP 960   ATK 53", 365972207.f},
  };
  for (const Case& c : cases) {
    const LevelFigures f = LevelFiguresOf(c.exp);
    EXPECT_EQ(LevelText(f), c.text) << c.exp;
    EXPECT_EQ(f.Lv, static_cast<float>(LevelFromExp(c.exp))) << c.exp;
    // The level shown is nine below Lv, so a new game's Lv 10 reads as 1. At 213821 experience Lv
    // is 54 and shows as 45; the quotient's 55 would show 46.
    EXPECT_EQ(f.DispLv, f.Lv - 9);
    // The tolerance is relative: about 3660 for the largest experience, but under 0.000002 for
    // 213821. The exact figure there is pinned by the text instead.
    EXPECT_NEAR(f.NextLvExp, c.nextLvExp, c.nextLvExp * 1e-5) << c.exp;
  }
}

TEST(MapRules, ProgressBands) {
  // From 15 on, a band starts at the fifth stage of an area and lasts ten: 24 is still band 2, 25
  // is band 3. Both ends are clamped, to 1 and 7.
  const std::pair<int32_t, int32_t> cases[] = {{-5, 1}, {9, 1},  {14, 1}, {15, 2}, {24, 2},
                                               {25, 3}, {34, 3}, {35, 4}, {44, 4}, {45, 5},
                                               {54, 5}, {55, 6}, {64, 6}, {65, 7}, {9999, 7}};
  for (auto [cleared, band] : cases) EXPECT_EQ(ProgressBand(cleared), band) << cleared;
  EXPECT_EQ(LastObtainableSkill(ProgressBand(45)), 29);
  EXPECT_EQ(LastObtainableSkill(ProgressBand(65)), 31);
  EXPECT_EQ(LastObtainableSkill(ProgressBand(9)), 25);
}

TEST(MapRules, OpenStagesOfEachArea) {
  struct Case {
    int area;
    int32_t cleared;
    int open;  // 0: the buttons keep their state
  };
  // An area past the first opens with one stage once the area before it is finished: area 2 gives
  // 1 at 15, 2 at 21 and 5 at 24. Area 1 has no such condition, so even -1 opens one stage.
  const Case cases[] = {
      {1, -1, 1}, {1, 9, 1},  {1, 10, 1}, {1, 11, 2}, {1, 12, 3}, {1, 13, 4}, {1, 14, 5},
      {1, 65, 5}, {2, 14, 0}, {2, 15, 1}, {2, 16, 0}, {2, 20, 0}, {2, 21, 2}, {2, 23, 4},
      {2, 24, 5}, {2, 25, 5}, {3, 25, 1}, {3, 24, 0}, {4, 35, 1}, {5, 45, 1}, {5, 54, 5},
      {6, 55, 1}, {6, 64, 5}, {6, 65, 5}, {6, 54, 0}, {0, 65, 0}, {7, 65, 0}, {-1, 65, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(OpenStages(c.area, c.cleared), c.open)
        << "area " << c.area << " cleared " << c.cleared;
}

TEST(MapRules, DifficultiesOfACap) {
  // A cap of 5 still opens four, but 6 is not clamped: it gives 0, like a cap of zero or less.
  const std::pair<int32_t, int> cases[] = {{-1, 0}, {0, 0}, {1, 1}, {2, 2},
                                           {3, 3},  {4, 4}, {5, 4}, {6, 0}};
  for (auto [cap, open] : cases) EXPECT_EQ(OpenDifficulties(cap), open) << cap;
}

TEST(MapRules, AreasOfCameraAndLastStage) {
  for (int i = 0; i < kAreaCount; ++i) EXPECT_EQ(AreaAtCameraX(kAreaCameraX[i]), i + 1);
  // Only an exact camera position counts, so half a unit off Grassland's -100 is no area.
  EXPECT_EQ(AreaAtCameraX(-99.5f), 0);
  EXPECT_EQ(AreaAtCameraX(80), 0);
  // Selectors below 11 but not negative belong to area 1, while the gap from 16 to 20 belongs to
  // none. The tower's -1 also gives 0.
  const std::pair<int32_t, int> stages[] = {{9, 1},  {0, 1},  {15, 1}, {16, 0}, {20, 0},
                                            {21, 2}, {25, 2}, {26, 0}, {33, 3}, {45, 4},
                                            {51, 5}, {65, 6}, {66, 0}, {-1, 0}, {-2, 0}};
  for (auto [stage, area] : stages) EXPECT_EQ(AreaOfLastStage(stage), area) << stage;
}

TEST(MapRules, TextsAndRarity) {
  EXPECT_EQ(FloorText(12), "12 階");
  EXPECT_EQ(TowerQuestion(8), "8 階に入場しますか？");
  EXPECT_EQ(RarityOf(1).text, "ノーマル");
  EXPECT_FALSE(RarityOf(2).golden);
  EXPECT_EQ(RarityOf(3).text, "レア");
  EXPECT_TRUE(RarityOf(4).golden);
  EXPECT_EQ(RarityOf(5).text, "Sレア");
  EXPECT_EQ(RarityOf(6).fontSize, 25);
  EXPECT_EQ(RarityOf(0).text, "");
  EXPECT_TRUE(TowerOpen(55));
  EXPECT_FALSE(TowerOpen(54));
}

TEST(MapRules, OwnedEntriesOfANewGameAndOfADamagedRecord) {
  auto ids = [](const std::vector<OwnedEntry>& list) {
    std::vector<int32_t> out;
    for (const OwnedEntry& e : list) out.push_back(e.id);
    return out;
  };
  // A level sits at the index equal to its skill id, and the flag picks which of the two lists is
  // built.
  std::vector<int32_t> levels = NewGameSaveSkillBuff();
  EXPECT_EQ(ids(OwnedEntries(levels, false)), (std::vector<int32_t>{1, 2, 3, 6, 17}));
  EXPECT_EQ(ids(OwnedEntries(levels, true)), (std::vector<int32_t>{18, 19, 20}));
  levels[16] = 7;   // the sword dance, super rare
  levels[24] = 10;  // the healing floor
  levels[0] = 3;    // the heading is never a skill
  const auto skills = OwnedEntries(levels, false);
  EXPECT_EQ(ids(skills), (std::vector<int32_t>{1, 2, 3, 6, 16, 17}));
  // Index 4 is a place in the list, which runs in id order, and not an id: after 1, 2, 3 and 6
  // comes skill 16.
  EXPECT_EQ(skills[4].level, 7);
  EXPECT_EQ(ids(OwnedEntries(levels, true)), (std::vector<int32_t>{18, 19, 20, 24}));
  // A record shorter than the catalogue lists what it has.
  EXPECT_EQ(ids(OwnedEntries({0, 1, 1}, false)), (std::vector<int32_t>{1, 2}));
}

// The distance counts in both directions and the limit is inclusive: 1 is a tap, 1.5 is not.
TEST(MapRules, TapOrScroll) {
  EXPECT_TRUE(IsTap(100, 100));
  EXPECT_TRUE(IsTap(100, 101));
  EXPECT_TRUE(IsTap(100, 99));
  EXPECT_FALSE(IsTap(100, 101.5f));
  EXPECT_FALSE(IsTap(100, 98));
}

}  // namespace
}  // namespace mikiri
