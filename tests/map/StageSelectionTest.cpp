// The map's set-up, its areas and stages, and the hand-over to the battle, tapped through as a
// player does.
#include <gtest/gtest.h>

#include <climits>

#include "app/ScriptedPlayer.h"
#include "battle/BOperation.h"
#include "map/MapFixture.h"
#include "map/MapRules.h"
#include "platform/Camera.h"

namespace mikiri {
namespace {

using test::MapGame;

float CameraX(MapGame& g) {
  return g.game().FindWithTag("MainCamera")->position().x;
}

int StagesShown(MapGame& g) {
  int n = 0;
  for (int k = 1; k <= 5; ++k) n += g.Shown("Stage" + std::to_string(k));
  return n;
}

TEST(MapSetUp, ANewGameOpensOnGrasslandWithOneStage) {
  MapGame g;
  g.Open();
  EXPECT_EQ(g.game().sceneName(), "Map");
  EXPECT_FALSE(g.curtainUp());
  EXPECT_EQ(CameraX(g), -100);
  EXPECT_TRUE(g.Shown("Stage1"));
  EXPECT_EQ(StagesShown(g), 1);
  EXPECT_FALSE(g.Shown("LeftArrowButton"));
  EXPECT_FALSE(g.Shown("RightArrowButton"));
  EXPECT_FALSE(g.Shown("InfinityTowerButton"));
  EXPECT_TRUE(g.Shown("DownButton"));
  EXPECT_EQ(g.TextOf("StateTx"), "Lv 1    NextLv 1\nHP 100   ATK 10");
  EXPECT_EQ(g.TextOf("GDTx"), "100\n0");
  EXPECT_EQ(g.TextOf("AreaTx"), "草原");
  EXPECT_EQ(g.map().CStageChoice, 1);
  // Only the stage selection and the menu are up.
  for (const char* hidden :
       {"SkillPanel", "BuffPanel", "SkillBuyPanel", "InfTowerViewArea", "DifficultyPanelBackButton",
        "InfTowerBackButton", "SkillDescPanelBackButton", "GachaGetPanel", "TalkingPanel",
        "MoviePanel", "MovieBox", "Onpu"})
    EXPECT_FALSE(g.Shown(hidden)) << hidden;
  // The gacha's stage rests: only the master's resting pose.
  EXPECT_TRUE(g.Shown("Sishosa"));
  for (const char* pose : {"Sishosl", "Sishore", "Sishobo", "Advance", "bikkuri"})
    EXPECT_FALSE(g.Shown(pose)) << pose;
  EXPECT_TRUE(g.map().Town->isPlaying());
  EXPECT_TRUE(g.errors.empty()) << g.errors.front();
}

// Where the set-up puts the camera for the last stage played, what it opens and which arrows
// it shows; some of the saves are damaged by hand.
TEST(MapSetUp, PlacesTheAreaOfTheLastStagePlayed) {
  struct Case {
    int32_t cleared, last;
    float cameraX;
    int stages;
    bool left, right, tower;
    int32_t band;
  };
  const Case cases[] = {
      {15, 15, -100, 5, false, true, false, 2},
      {15, 21, -70, 1, true, false, false, 2},
      {23, 23, -70, 4, true, false, false, 2},
      {54, 45, -10, 5, true, true, false, 5},
      {55, 51, 20, 5, true, true, true, 6},
      {65, 65, 50, 5, true, false, true, 7},
      // After the tower (or anything outside the areas) the camera stays on Grassland, and
      // Grassland's buttons follow the progress.
      {60, -1, -100, 5, false, true, true, 6},
      {9, -2, -100, 1, false, false, false, 1},
      {9, 18, -100, 1, false, false, false, 1},
      // Damaged: progress beyond the last stage, below nothing, a selector past every area.
      {1000, 33, -40, 5, true, true, true, 7},
      {INT_MIN, INT_MAX, -100, 1, false, false, false, 1},
      {12, INT_MIN, -100, 3, false, false, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "cleared " << c.cleared << ", last " << c.last);
    MapGame g;
    g.slots()[0] = c.cleared;
    g.slots()[1] = c.last;
    g.Open();
    EXPECT_EQ(CameraX(g), c.cameraX);
    EXPECT_EQ(StagesShown(g), c.stages);
    EXPECT_EQ(g.Shown("LeftArrowButton"), c.left);
    EXPECT_EQ(g.Shown("RightArrowButton"), c.right);
    EXPECT_EQ(g.Shown("InfinityTowerButton"), c.tower);
    EXPECT_EQ(g.map().CStageChoice, c.band);
    EXPECT_EQ(g.map().NStage, c.last);
    EXPECT_FALSE(g.curtainUp());
  }
}

TEST(MapAreas, TheArrowsWalkTheOpenAreas) {
  MapGame g;
  g.slots()[0] = 15;
  g.slots()[1] = 15;
  g.Open();
  g.Tap("RightArrowButton");
  EXPECT_EQ(CameraX(g), -70);
  EXPECT_EQ(g.TextOf("AreaTx"), "火山");
  EXPECT_EQ(StagesShown(g), 1);
  EXPECT_TRUE(g.Shown("LeftArrowButton"));
  EXPECT_FALSE(g.Shown("RightArrowButton"));  // the Volcano boss is not beaten

  g.Tap("LeftArrowButton");
  EXPECT_EQ(CameraX(g), -100);
  EXPECT_EQ(StagesShown(g), 5);
  EXPECT_FALSE(g.Shown("LeftArrowButton"));
  EXPECT_TRUE(g.Shown("RightArrowButton"));
  // At Grassland the left arrow moves nothing even when called.
  g.map().LeftArrowButton();
  EXPECT_EQ(CameraX(g), -100);

  // All cleared: right to the end, where the right arrow goes for good.
  MapGame all;
  all.slots()[0] = 65;
  all.slots()[1] = 11;
  all.Open();
  for (int i = 0; i < 5; ++i) all.Tap("RightArrowButton");
  EXPECT_EQ(CameraX(all), 50);
  EXPECT_EQ(all.TextOf("AreaTx"), "闇");
  EXPECT_FALSE(all.Shown("RightArrowButton"));
  all.map().RightArrowButton();  // past Darkness there is nothing
  EXPECT_EQ(CameraX(all), 50);
}

TEST(MapStages, AStageOpensTheDifficultiesItsCapAllows) {
  struct Case {
    int32_t cap;
    int shown;  // -1: the buttons keep what the last stage showed
  };
  const Case cases[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 4}, {0, -1}, {-3, -1}, {77, -1}};
  MapGame g;
  g.slots()[0] = 24;
  g.slots()[1] = 21;
  g.Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "cap " << c.cap);
    g.map().StageCaps[5] = 3;  // stage 21 opens three
    g.Tap("Stage1");
    g.TapAt({20, 20});  // around the panel
    EXPECT_FALSE(g.Shown("DifficultyPanel"));
    g.map().StageCaps[5 + 2] = c.cap;  // stage 23
    g.Tap("Stage3");
    EXPECT_TRUE(g.Shown("DifficultyPanel"));
    EXPECT_EQ(g.TextOf("DifficultyTitleTx"), "火山  ステージ 2-3");
    EXPECT_EQ(g.map().NStage, 23);
    const int want = c.shown < 0 ? 3 : c.shown;
    for (int n = 1; n <= 4; ++n)
      EXPECT_EQ(g.Shown("Difficulty" + std::to_string(n)), n <= want) << n;
    g.Tap("DifficultyCloseButton");
  }
}

TEST(MapStages, ADifficultyWritesBothFilesAndOnlyThenStartsTheBattle) {
  MapGame g;
  g.slots()[0] = 22;
  g.slots()[1] = 22;
  g.slots()[10] = 2;  // stage 23 has difficulty 2 open
  g.tower()[1] = 6;   // left over from a tower floor
  g.Open();
  g.Tap("Stage3");
  g.Tap("Difficulty2");
  // On disk before the scene changes, and the curtain is up.
  EXPECT_EQ(g.game().sceneName(), "Map");
  EXPECT_TRUE(g.curtainUp());
  const SaveData main = g.MainOnDisk();
  EXPECT_EQ(main.SaveDataValue[1], 23);
  EXPECT_EQ(main.SaveDataValue[2], 2);
  EXPECT_EQ(g.SecondOnDisk().InfTower1[1], -1);
  // A second tap while the curtain is up chooses nothing more.
  g.map().DifficultyButtonAction(1);
  EXPECT_EQ(g.slots()[2], 2);
  g.game().Step();
  EXPECT_EQ(g.game().sceneName(), "Battle");
  auto* op = g.game().FindWithTag("BattleOperation")->GetComponent<BOperation>();
  EXPECT_EQ(op->MonsterPowerUp, 3);  // the third stage of an area
}

// A stage button that has not chosen a stage on this map (the camera between areas, the
// save's selector from the tower) starts no battle.
TEST(MapStages, NoBattleWithoutAStageChosenHere) {
  MapGame g;
  g.slots()[0] = 60;
  g.slots()[1] = -1;
  g.Open();
  g.map().DifficultyButtonAction(1);
  g.game().Step();
  EXPECT_EQ(g.game().sceneName(), "Map");
  g.game().FindWithTag("MainCamera")->localPosition.x = -85;
  g.map().StageButtonAction(2);
  EXPECT_EQ(g.map().NStage, -1);
  g.map().DifficultyButtonAction(1);
  g.game().Step();
  EXPECT_EQ(g.game().sceneName(), "Map");
}

// The whole loop of a new player: stage, difficulty, the battle won, back to the map with the
// next stage open and the new level shown.
TEST(MapLoop, ANewPlayerClearsTheFirstStageAndSeesTheNextOpen) {
  MapGame g(5);
  g.Open();
  g.Tap("Stage1");
  g.Tap("Difficulty1");
  g.game().Step();
  ASSERT_EQ(g.game().sceneName(), "Battle");
  ScriptedPlayer bot(g.game());
  ASSERT_EQ(AutoPlay(g.game(), bot, 600 * 60), "clear");
  g.game().Steps(2);
  g.Tap("TownMoveButton");
  g.game().Steps(2);
  ASSERT_EQ(g.game().sceneName(), "Map");
  EXPECT_FALSE(g.curtainUp());
  EXPECT_EQ(g.map().CStage, 11);
  EXPECT_TRUE(g.Shown("Stage2"));
  EXPECT_EQ(StagesShown(g), 2);
  EXPECT_GT(g.slots()[33], 10);
  EXPECT_EQ(g.TextOf("StateTx"), LevelText(LevelFiguresOf(g.slots()[33])));
  EXPECT_EQ(g.TextOf("GDTx"), std::to_string(g.slots()[41]) + "\n" + std::to_string(g.slots()[42]));
  // Stage 11 now opens its second difficulty.
  g.Tap("Stage1");
  EXPECT_TRUE(g.Shown("Difficulty2"));
  EXPECT_FALSE(g.Shown("Difficulty3"));
}

}  // namespace
}  // namespace mikiri
