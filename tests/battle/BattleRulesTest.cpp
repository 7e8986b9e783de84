/*
 * Checks the rules that settle a cleared battle on plain vectors, without booting a game: the
 * power-up a stage number gives, the increment that stops at its limit, the bookkeeping of
 * RecordClear and the opening line of the talk after a clear. RecordClear reads the stage,
 * difficulty and tower floor from slots of the same vectors it updates. Its tests therefore fill
 * those slots first, call it once and then compare the slots and the returned record.
 */
#include "battle/BattleRules.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "data/SaveData.h"

namespace mikiri {
namespace {

// The first stage of an area gives 0 rather than 1, so 21 gives 0 while 22 gives 2 and 25 gives 5.
// The second list tries numbers just outside an area's five stages, such as 16 and 20, along with
// the negative selectors and a seventh area.
TEST(BattleRules, StagePowerUpFollowsTheStageWithinItsArea) {
  for (int area = 1; area <= 6; ++area) {
    EXPECT_EQ(StagePowerUp(area * 10 + 1), 0) << area;
    for (int stage = 2; stage <= 5; ++stage) EXPECT_EQ(StagePowerUp(area * 10 + stage), stage);
  }
  for (int other : {9, -1, -2, 0, 10, 16, 20, 66, 70, 75, 100, -15})
    EXPECT_EQ(StagePowerUp(other), 0) << other;
}

TEST(BattleRules, OneMoreStopsAtTheLargestValue) {
  EXPECT_EQ(OneMore(0), 1);
  EXPECT_EQ(OneMore(-1), 0);
  EXPECT_EQ(OneMore(std::numeric_limits<int32_t>::max()), std::numeric_limits<int32_t>::max());
}

struct ClearCase {
  const char* what;
  int stage, difficulty, slotBefore, highestBefore;
  int floor, record;  // tower floor and tower record
  // Expected afterwards.
  int slotAfter, highestAfter, recordAfter, daiaGained, talk;
};

// In these rows a cap rises only when the difficulty played equals it: 15 on 2 with cap 2 moves it
// to 3, while 13 on 3 with cap 1 leaves it at 1.
TEST(BattleRules, RecordClear) {
  const ClearCase cases[] = {
      {"first clear of 12 on 1", 12, 1, 1, 11, -1, 0, 2, 12, 0, 1, 0},
      {"12 again on 1", 12, 1, 2, 12, -1, 0, 2, 12, 0, 0, 0},
      {"13 on 3 while its slot is 1", 13, 3, 1, 20, -1, 0, 1, 20, 0, 0, 0},
      {"15 on 2, slot 2: unlock, no talk", 15, 2, 2, 15, -1, 0, 3, 15, 0, 1, 0},
      {"15 first clear on 1: Grassland talk", 15, 1, 1, 14, -1, 0, 2, 15, 0, 1, 15},
      {"25 first clear on 1", 25, 1, 1, 24, -1, 0, 2, 25, 0, 1, 25},
      {"35 first clear on 1", 35, 1, 1, 34, -1, 0, 2, 35, 0, 1, 35},
      {"45 first clear on 1", 45, 1, 1, 44, -1, 0, 2, 45, 0, 1, 45},
      {"55 first clear on 1", 55, 1, 1, 54, -1, 0, 2, 55, 0, 1, 55},
      {"65 first clear on 1: the ending", 65, 1, 1, 64, -1, 0, 2, 65, 0, 1, 65},
      {"65 cleared again on 1", 65, 1, 2, 65, -1, 0, 2, 65, 0, 0, 0},
      {"14 on 1: no boss, no talk", 14, 1, 1, 13, -1, 0, 2, 14, 0, 1, 0},
      {"4 on 4 opens the fifth mark", 11, 4, 4, 65, -1, 0, 5, 65, 0, 1, 0},
      {"tower floor above the record", -1, 1, 0, 30, 8, 7, 0, 30, 8, 1, 0},
      {"tower floor below the record", -1, 1, 0, 30, 3, 7, 0, 30, 7, 0, 0},
      {"tower floor equal to the record", -1, 1, 0, 30, 7, 7, 0, 30, 7, 0, 0},
      {"demonstration with a left-over floor", -2, 1, 0, 30, 9, 7, 0, 30, 7, 0, 0},
      {"tutorial", 9, 1, 0, 9, -1, 0, 0, 9, 0, 0, 0},
  };
  for (const ClearCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<int32_t> v = NewGameSaveDataValue();
    std::vector<int32_t> tower(kInfTowerSlots);
    tower[kTowerRecordSlot] = c.record;
    tower[kTowerFloorSlot] = c.floor;
    v[kStageSelectorSlot] = c.stage;
    v[kDifficultySlot] = c.difficulty;
    v[kHighestClearedSlot] = c.highestBefore;
    v[kDaiaSlot] = 5;
    const int32_t slot = StageCapSlot(c.stage);
    if (slot >= 0) v[static_cast<size_t>(slot)] = c.slotBefore;
    // Copied after the setup, so the loop at the end sees only what RecordClear itself changed.
    const std::vector<int32_t> before = v;

    const ClearRecord r = RecordClear(v, tower);
    EXPECT_EQ(v[kHighestClearedSlot], c.highestAfter);
    if (slot >= 0) {
      EXPECT_EQ(v[static_cast<size_t>(slot)], c.slotAfter);
    }
    EXPECT_EQ(tower[kTowerRecordSlot], c.recordAfter);
    EXPECT_EQ(tower[kTowerFloorSlot], c.floor);
    EXPECT_EQ(v[kDaiaSlot], 5 + c.daiaGained);
    EXPECT_EQ(r.talk, c.talk);
    EXPECT_EQ(r.unlocked, slot >= 0 && c.slotAfter != c.slotBefore);
    EXPECT_EQ(r.towerRecord, c.recordAfter != c.record);
    // Nothing else in the record moves.
    for (size_t i = kFirstStageCapSlot; i < v.size(); ++i)
      if (i != static_cast<size_t>(slot) && i != kDaiaSlot) {
        EXPECT_EQ(v[i], before[i]) << "slot " << i;
      }
  }
}

// Floor 1 beats record 0 and so earns one daia. With the count already at the maximum it must stay
// there, yet the record still moves to 1.
TEST(BattleRules, ClearDaiaNeverWraps) {
  std::vector<int32_t> v = NewGameSaveDataValue();
  std::vector<int32_t> tower(kInfTowerSlots);
  tower[kTowerRecordSlot] = 0;
  tower[kTowerFloorSlot] = 1;
  v[kStageSelectorSlot] = -1;
  v[kDaiaSlot] = std::numeric_limits<int32_t>::max();
  RecordClear(v, tower);
  EXPECT_EQ(v[kDaiaSlot], std::numeric_limits<int32_t>::max());
  EXPECT_EQ(tower[kTowerRecordSlot], 1);
}

TEST(BattleRules, ClearTalkOpeningLines) {
  EXPECT_EQ(ClearTalkOpening(15), "若者　：　よし！覚えた！！");
  EXPECT_EQ(ClearTalkOpening(45), "師匠　：　危ない");
  EXPECT_EQ(ClearTalkOpening(65), "師匠　：　強くなったな");
  for (int stage : {0, 9, 11, 14, 16, 64, 651, -1}) EXPECT_TRUE(ClearTalkOpening(stage).empty());
}

}  // namespace
}  // namespace mikiri
