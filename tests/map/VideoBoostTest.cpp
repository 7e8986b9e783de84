// The map's side of the rewarded videos, through real taps on the map and on the video's own
// close button: the video box and its marker, the video panel's texts, the experience video,
// and the boost offers before a battle.
#include <gtest/gtest.h>

#include <string>

#include "ads/AdsFixture.h"
#include "map/MapRules.h"

namespace mikiri {
namespace {

using test::AdsGame;

// The first experience from `from` on whose missing part to the next level matches.
int32_t ExpWhereNextLevelNeeds(int32_t from, bool belowOne) {
  // Tries each value upwards, so the result is the smallest match and the test needs no experience
  // figures of its own.
  for (int32_t e = from; e < 1000000; ++e) {
    const float next = LevelFiguresOf(e).NextLvExp;
    // The cast drops the fraction, so the second case wants one above a half, where cutting off
    // and rounding differ: 12.7 gives 12 but would round to 13.
    if (belowOne ? next < 1 : next - static_cast<float>(static_cast<int>(next)) > 0.5f) return e;
  }
  // Records the failure without stopping, so the caller goes on with the start value and its later
  // checks may fail too.
  ADD_FAILURE() << "no such experience";
  return from;
}

TEST(VideoBoosts, TheExperienceVideoAlwaysReachesTheNextLevel) {
  for (const bool belowOne : {true, false}) {
    SCOPED_TRACE(belowOne ? "less than a point missing" : "many points missing");
    AdsGame g;
    g.Boot();
    const int32_t exp = ExpWhereNextLevelNeeds(belowOne ? 10 : 300, belowOne);
    const LevelFigures before = LevelFiguresOf(exp);
    g.slots()[kExpSlot] = exp;
    g.OpenMap();
    g.Wait(1);
    g.Tap("StageMenuButton");
    g.Tap("MovieBox");
    // The text has a floor of 1: with 0.4 missing it reads 1 and not 0, while 12.7 missing reads
    // 12.
    const int64_t shown = before.NextLvExp < 1 ? 1 : static_cast<int64_t>(before.NextLvExp);
    EXPECT_EQ(g.TextOf("EXPTx"), "EXP : " + std::to_string(shown));
    g.Tap("ExpVideoButton");
    g.game().Step();
    g.WatchVideo();
    // One above the whole part passes the threshold: 12.7 missing pays 13, and 0.4 missing pays 0
    // + 1. Paying the shown 12 would leave the level unreached.
    const int32_t paid = belowOne ? 1 : static_cast<int32_t>(before.NextLvExp) + 1;
    EXPECT_EQ(g.slots()[kExpSlot], exp + paid);
    const LevelFigures after = LevelFiguresOf(exp + paid);
    EXPECT_EQ(after.Lv, before.Lv + 1);
    EXPECT_EQ(g.TextOf("StateTx"), LevelText(after)) << "the level text shows it at once";
    // Read back from disk, so the reward must be saved by now and not merely held in memory.
    EXPECT_EQ(g.MainOnDisk().SaveDataValue[kExpSlot], exp + paid);
    EXPECT_FALSE(g.Shown("MoviePanel"));
  }
}

TEST(VideoBoosts, TheRemovalCounterTextFollowsTheCount) {
  struct Case {
    int32_t ad;
    const char* text;  // nullptr: hidden
  };
  // The number in the text is 20 minus the count: 20 - 10 = 10 and 20 - 19 = 1. From 20 on the
  // text is hidden, and 25 checks that it does not return past the end.
  const Case cases[] = {{10, "あと10回見ると戦闘終了後\nと下の広告がなくなります"},
                        {19, "あと1回見ると戦闘終了後\nと下の広告がなくなります"},
                        {20, nullptr},
                        {25, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ad);
    AdsGame g;
    g.Boot();
    g.save().SaveDataClassVer1.Ad = c.ad;
    g.OpenMap();
    // Written at set-up already, before the panel first opens.
    if (c.text) {
      EXPECT_EQ(g.TextOf("GoldTx"), c.text);
    }
    g.Wait(1);
    g.Tap("StageMenuButton");
    g.Tap("MovieBox");
    ASSERT_TRUE(g.Shown("MoviePanel"));
    EXPECT_EQ(g.Shown("GoldTx"), c.text != nullptr);
    if (c.text) {
      EXPECT_EQ(g.TextOf("GoldTx"), c.text);
    }
  }
}

TEST(VideoBoosts, TheOffersAreThereOnlyWhileAVideoIsReady) {
  for (const double fillRate : {0.0, 1.0}) {
    SCOPED_TRACE(fillRate);
    const bool ready = fillRate > 0;
    AdsGame g(5, fillRate);
    g.Boot();
    g.slots()[kHighestClearedSlot] = 55;  // the tower is open
    g.OpenMap();
    g.Wait(1);
    g.Tap("StageMenuButton");
    EXPECT_EQ(g.Shown("MovieBox"), ready);
    EXPECT_EQ(g.Shown("Onpu"), ready);
    g.Tap("Stage1");
    EXPECT_EQ(g.Shown("BeforeBattleMoviePanel"), ready);
    g.Tap("DifficultyCloseButton");
    g.Tap("InfinityTowerButton");
    g.Tap("Floor1");
    // The panel must open at either fill rate; otherwise a hidden offer in the next check would
    // prove nothing.
    ASSERT_TRUE(g.Shown("InfTowerPanel"));
    EXPECT_EQ(g.Shown("IBeforeBattleMoviePanel"), ready);
    g.Tap("InfTowerNoButton");
  }
}

TEST(VideoBoosts, TheVideoPanelClosesToTheStageSelectionWithoutItsBox) {
  AdsGame g;
  g.Boot();
  g.OpenMap();
  g.Wait(1);
  g.Tap("StageMenuButton");
  g.Tap("MovieBox");
  ASSERT_TRUE(g.Shown("MoviePanel"));
  EXPECT_TRUE(g.Shown("StageButtonObject")) << "the panel opens over the stage selection";
  g.Tap("MovieBoxOffButton");
  EXPECT_FALSE(g.Shown("MoviePanel"));
  EXPECT_TRUE(g.Shown("StageButtonObject"));
  EXPECT_FALSE(g.Shown("MovieBox"));
  EXPECT_FALSE(g.Shown("Onpu"));
  g.Tap("StageMenuButton");
  EXPECT_TRUE(g.Shown("MovieBox")) << "the next stage selection shows it again";
}

TEST(VideoBoosts, ABoostOnTheTowersOfferClosesBothOffers) {
  AdsGame g;
  g.Boot();
  g.slots()[kHighestClearedSlot] = 55;
  g.OpenMap();
  g.Wait(1);
  g.Tap("InfinityTowerButton");
  g.Tap("Floor1");
  // The path picks the button under the tower's own offer, not one of the same name elsewhere.
  g.Tap("IBeforeBattleMoviePanel/GoldBoostButton");
  g.game().Step();
  g.WatchVideo();
  EXPECT_EQ(g.save().MovieGoldUp, 2);
  // The gold button must not raise the experience figure as well.
  EXPECT_EQ(g.save().MovieExpUp, 1);
  EXPECT_FALSE(g.Shown("IBeforeBattleMoviePanel"));
  EXPECT_FALSE(g.Shown("BeforeBattleMoviePanel"));
  EXPECT_TRUE(g.Shown("InfTowerPanel")) << "the question stays";
}

}  // namespace
}  // namespace mikiri
