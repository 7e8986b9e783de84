// The tower's floor list and its entry, tapped through as a player does.
#include <gtest/gtest.h>

#include <climits>

#include "data/PStatus.h"
#include "map/InfTowerStoryStorage.h"
#include "map/MapFixture.h"
#include "player/BPCondition.h"

namespace mikiri {
namespace {

using test::MapGame;

struct Tower : MapGame {
  explicit Tower(int32_t cleared) {
    slots()[0] = 55;
    tower()[0] = cleared;
    Open();
  }
  ScrollView& list() { return *Object("InfTowerScroll")->GetComponent<ScrollView>(); }
};

TEST(TowerEntry, TheButtonShowsOnceTheCastleBossIsBeaten) {
  for (int32_t cleared : {54, 55}) {
    MapGame g;
    g.slots()[0] = cleared;
    g.Open();
    EXPECT_EQ(g.Shown("InfinityTowerButton"), cleared >= 55) << cleared;
  }
}

TEST(TowerEntry, TheListHoldsEveryFloorUpToOneAboveTheRecord) {
  struct Case {
    int32_t cleared;
    size_t floors;
  };
  for (const Case c : {Case{0, 1}, Case{7, 8}, Case{-4, 1}, Case{INT_MAX, INT_MAX}}) {
    SCOPED_TRACE(c.cleared);
    Tower g(c.cleared);
    g.Tap("InfinityTowerButton");
    EXPECT_TRUE(g.Shown("InfTowerViewArea"));
    EXPECT_TRUE(g.Shown("DownButton"));
    EXPECT_EQ(g.list().count(), c.floors);
    EXPECT_TRUE(g.Shown("Floor" + std::to_string(c.floors)));
  }
  Tower g(7);
  g.Tap("InfinityTowerButton");
  for (int f = 1; f <= 8; ++f) {
    EXPECT_EQ(g.TextOf("Floor" + std::to_string(f) + "/Text"), std::to_string(f) + " 階");
    EXPECT_EQ(
        g.Object("Floor" + std::to_string(f))->GetComponent<InfTowerStoryStorage>()->InfTowerStorey,
        f);
  }
  EXPECT_EQ(g.TextOf("InfTowerRecordTx"), "最高到達  7 階");
  // Opened again, after a record, it is listed afresh: no floor twice.
  g.Tap("StageMenuButton");
  g.tower()[0] = 9;
  g.Tap("InfinityTowerButton");
  EXPECT_EQ(g.list().count(), 10u);
  int tens = 0;
  g.game().ForEachObject(
      [&](SceneObject& o) { tens += o.name == "Floor10" && o.activeInHierarchy(); });
  EXPECT_EQ(tens, 1);
}

TEST(TowerEntry, AFloorIsAskedAboutThenEnteredWithBothFilesWritten) {
  Tower g(7);
  g.Tap("InfinityTowerButton");
  g.Tap("Floor8");
  EXPECT_TRUE(g.Shown("InfTowerPanel"));
  EXPECT_EQ(g.TextOf("InfTowerTx"), "8 階に入場しますか？");
  EXPECT_EQ(g.tower()[1], 8);  // in memory only
  EXPECT_NE(g.SecondOnDisk().InfTower1[1], 8);
  g.Tap("InfTowerNoButton");
  EXPECT_FALSE(g.Shown("InfTowerBackButton"));
  EXPECT_TRUE(g.Shown("InfTowerViewArea"));

  g.Tap("Floor8");
  g.Tap("InfTowerYesButton");
  EXPECT_TRUE(g.curtainUp());
  EXPECT_EQ(g.game().sceneName(), "Map");
  EXPECT_EQ(g.MainOnDisk().SaveDataValue[1], -1);
  EXPECT_EQ(g.SecondOnDisk().InfTower1[1], 8);
  g.game().Step();
  ASSERT_EQ(g.game().sceneName(), "Battle");

  // The player falls on floor 8 and goes back to the town: no area placed by the stage
  // selector, the curtain lowered.
  g.game().FindWithTag("Player")->GetComponent<PStatus>()->NHP = 0.01f;
  g.game().FindWithTag("Player")->GetComponent<BPCondition>()->PDeath();
  g.game().Steps(4 * 60);
  g.Tap("TownMoveButton");
  g.game().Steps(2);
  ASSERT_EQ(g.game().sceneName(), "Map");
  EXPECT_FALSE(g.curtainUp());
  EXPECT_EQ(g.map().NStage, -1);
  EXPECT_EQ(g.game().FindWithTag("MainCamera")->position().x, -100);
}

// A tap that slides is a scroll of the floors, never an entry; the wheel scrolls them too.
TEST(TowerEntry, ScrollingTheFloorsEntersNone) {
  Tower g(40);
  g.Tap("InfinityTowerButton");
  // The next floor to climb is in view; the first ones have scrolled above.
  EXPECT_TRUE(g.Shown("Floor41"));
  EXPECT_FALSE(g.Shown("Floor1"));
  const double bottom = g.list().offset();
  EXPECT_DOUBLE_EQ(bottom, g.list().maxOffset());
  const Vec2 at = g.At("Floor37");
  g.Down(at);
  g.Move(at + Vec2{0, 40});
  g.Up(at + Vec2{0, 40});
  EXPECT_FALSE(g.Shown("InfTowerBackButton"));
  EXPECT_NEAR(g.list().offset(), bottom - 25, 0.01);
  g.game().DispatchWheel(at, {0, 100});
  EXPECT_EQ(g.list().offset(), 0);
  EXPECT_TRUE(g.Shown("Floor1"));
}

TEST(TowerEntry, AHundredThousandFloorsOpenWithAHandfulOfItems) {
  Tower g(100000);
  g.Tap("InfinityTowerButton");
  EXPECT_EQ(g.list().count(), 100001u);
  EXPECT_LE(g.list().cellObjects(), 28u);
  EXPECT_TRUE(g.Shown("Floor100001"));
  g.Tap("Floor100001");
  EXPECT_EQ(g.TextOf("InfTowerTx"), "100001 階に入場しますか？");
}

}  // namespace
}  // namespace mikiri
