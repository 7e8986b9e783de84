/*
 * Fixes the meaning of slot numbers in saved arrays, since a shifted constant would make existing
 * files load with values in the wrong places. It checks the constants against literal numbers,
 * then a new game's values through those names, and last the mapping from stage numbers to cap
 * slots, including numbers that are no campaign stage.
 */
#include "data/SaveSlots.h"

#include <gtest/gtest.h>

#include "data/SaveData.h"

namespace mikiri {
namespace {

// The slot numbers are the layout of the files players already have: each name keeps its
// number for good.
TEST(SaveSlots, EveryNameKeepsItsPlaceInTheFile) {
  // Expected places are written as plain numbers, because deriving them from other constants would
  // let a whole group shift unnoticed.
  struct Slot {
    const char* name;
    size_t slot;
    size_t expected;
  };
  const Slot slots[] = {
      {"highest cleared", kHighestClearedSlot, 0},
      {"stage selector", kStageSelectorSlot, 1},
      {"difficulty", kDifficultySlot, 2},
      {"first stage cap", kFirstStageCapSlot, 3},
      {"last stage cap", kLastStageCapSlot, 32},
      {"experience", kExpSlot, 33},
      {"skill 1", kFirstSkillSlot, 34},
      {"panel A", kPanelASlot, 38},
      {"panel C", kPanelCSlot, 39},
      {"panel B", kPanelBSlot, 40},
      {"first loadout", kFirstLoadoutSlot, 34},
      {"last loadout", kLastLoadoutSlot, 40},
      {"gold", kGoldSlot, 41},
      {"daia", kDaiaSlot, 42},
      {"main record size", kSaveDataValueSlots, 43},
      {"levels size", kSaveSkillBuffSlots, 32},
      {"tower record", kTowerRecordSlot, 0},
      {"tower floor", kTowerFloorSlot, 1},
      {"tower size", kInfTowerSlots, 2},
  };
  for (const Slot& s : slots) EXPECT_EQ(s.slot, s.expected) << s.name;
  EXPECT_EQ(kAdsRemovedAt, 20);
}

// A new game's values land where the file has always had them.
TEST(SaveSlots, NewGameValuesByName) {
  const std::vector<int32_t> v = NewGameSaveDataValue();
  ASSERT_EQ(v.size(), kSaveDataValueSlots);
  EXPECT_EQ(v[kHighestClearedSlot], 9);
  EXPECT_EQ(v[kStageSelectorSlot], 9);
  EXPECT_EQ(v[kDifficultySlot], 1);
  for (size_t s = kFirstStageCapSlot; s <= kLastStageCapSlot; ++s) EXPECT_EQ(v[s], 1) << s;
  EXPECT_EQ(v[kExpSlot], kNewGameExp);
  const int32_t skills[] = {1, 17, 3, 6};
  for (size_t i = 0; i < kSkillSlotCount; ++i) EXPECT_EQ(v[kFirstSkillSlot + i], skills[i]);
  EXPECT_EQ(v[kPanelASlot], 18);
  EXPECT_EQ(v[kPanelCSlot], 19);
  EXPECT_EQ(v[kPanelBSlot], 18);
  EXPECT_EQ(v[kGoldSlot], 100);
  EXPECT_EQ(v[kDaiaSlot], 0);
}

TEST(SaveSlots, StageCapSlotOfEveryCampaignStage) {
  // Five stages per area, counted on without gaps: stage 11 is slot 3, 15 is slot 7, 21 is slot 8
  // and 65 is slot 32.
  int expected = 3;
  for (int area = 1; area <= 6; ++area)
    for (int stage = 1; stage <= 5; ++stage) {
      EXPECT_EQ(StageCapSlot(area * 10 + stage), expected++);
      int32_t a = 0, s = 0;
      EXPECT_TRUE(CampaignStage(area * 10 + stage, &a, &s));
      EXPECT_EQ(a, area);
      EXPECT_EQ(s, stage);
    }
  EXPECT_EQ(expected, 33);  // slots 3 to 32, nothing beyond
  // Near misses on both digits: 10 and 20 have stage 0, 16 and 66 have stage 6, and 71 has area 7.
  for (int other : {9, -1, -2, 0, 10, 16, 19, 20, 66, 70, 71, 99}) {
    EXPECT_EQ(StageCapSlot(other), -1) << other;
    // Starts both outputs at 7 so that any write on a failed lookup would show.
    int32_t a = 7, s = 7;
    EXPECT_FALSE(CampaignStage(other, &a, &s)) << other;
    EXPECT_EQ(a, 7);  // left as it was
    EXPECT_EQ(s, 7);
  }
}

}  // namespace
}  // namespace mikiri
