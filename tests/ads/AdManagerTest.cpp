// The ad manager on the local ads service, through the real taps on the map, in battle and on
// the adverts' own screens: advert removal, early-closed videos, the boosts, a network that
// fails and comes back, interstitials on the battle's exits, and a service that never fills.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/AdsFixture.h"
#include "app/ScriptedPlayer.h"
#include "battle/BOperation.h"
#include "data/PStatus.h"
#include "enemy/EStatus.h"
#include "enemy/EnemyRoster.h"
#include "title/Load.h"

namespace mikiri {
namespace {

using test::AdsGame;

// ---- helpers: the road to a battle and back ----

BOperation& Director(AdsGame& g) {
  return *g.game().FindWithTag("BattleOperation")->GetComponent<BOperation>();
}

// From the map's stage selection into stage 1 of the area on screen, difficulty 1.
void EnterStageOne(AdsGame& g) {
  g.Tap("StageMenuButton");
  g.Tap("Stage1");
  g.Tap("Difficulty1");
  g.game().Step();  // the switch
  g.game().Step();  // the battle's first step
  ASSERT_EQ(g.game().sceneName(), "Battle");
}

// The five monsters gone as their death animation would take them, so the clear panel shows.
void ClearStage(AdsGame& g) {
  for (int i = 0; i < 5; ++i) {
    SceneObject* enemy = g.game().FindWithTag("Enemy");
    ASSERT_NE(enemy, nullptr);
    enemy->tag = "Null";
    g.game().Destroy(*enemy);
    Director(g).MonsterAppear();
    g.game().Step();
  }
  ASSERT_TRUE(g.Shown("TownMoveButton"));
}

// Back to the map by the clear panel's button; an interstitial that comes is watched to its
// close. Answers whether one came.
bool BackToMap(AdsGame& g) {
  g.Tap("TownMoveButton");
  bool advert = false;
  if (g.status().interstitialShown) {
    advert = true;
    g.Wait(LocalAdsOptions{}.closeAfter + 0.1);
    g.Tap("AdInterstitialCloseButton");
  }
  g.game().Step();
  g.game().Step();
  EXPECT_EQ(g.game().sceneName(), "Map");
  return advert;
}

// ---- set-up ----

TEST(AdManagerSetUp, RequestsABannerAnInterstitialAndAVideoUnlessAdvertsAreRemoved) {
  struct Case {
    int32_t ad;
    bool adverts;
  };
  for (const Case c : {Case{10, true}, Case{19, true}, Case{20, false}, Case{25, false}}) {
    SCOPED_TRACE(c.ad);
    AdsGame g;
    SaveDataVer1 second = NewGameSaveDataVer1();
    second.Ad = c.ad;
    g.WriteSecond(second);
    g.Boot();
    EXPECT_TRUE(g.status().initialized);
    EXPECT_EQ(g.status().appId, DefaultSettings().adsAppId);
    EXPECT_FALSE(g.ads().MovieTxCanvas->activeSelf());
    g.Wait(1);
    EXPECT_EQ(g.status().bannerShown, c.adverts);
    EXPECT_EQ(g.status().interstitial, c.adverts ? LocalAds::State::Loaded : LocalAds::State::None);
    // Videos stay whatever the count.
    EXPECT_TRUE(g.ads().AdMovieLoaded);
    g.OpenMap();
    g.Wait(1);
    EXPECT_EQ(g.status().bannerShown, c.adverts);
    EXPECT_TRUE(g.errors.empty()) << g.errors.front();
  }
}

// ---- advert removal ----

TEST(AdvertRemoval, TenVideosFromANewGameTakeTheAdvertsAwayForGood) {
  AdsGame g;
  g.Boot();
  g.OpenMap();
  g.Wait(1);
  ASSERT_TRUE(g.status().bannerShown);
  for (int watched = 0; watched < 10; ++watched) {
    SCOPED_TRACE(watched);
    g.Tap("StageMenuButton");  // the stage selection shows the box while a video is ready
    g.Tap("MovieBox");
    ASSERT_TRUE(g.Shown("MoviePanel"));
    EXPECT_EQ(g.TextOf("GoldTx"), "あと" + std::to_string(10 - watched) +
                                      "回見ると戦闘終了後\nと下の広告がなくなります");
    g.Tap("AdRemovalVideoButton");
    g.game().Step();
    ASSERT_TRUE(g.status().videoShown);
    g.Wait(g.settings.adsVideoSeconds + 0.1);
    // Paid at the end of the video: counted, written, the map back on its stage selection.
    EXPECT_EQ(g.save().SaveDataClassVer1.Ad, 11 + watched);
    EXPECT_EQ(g.SecondOnDisk().Ad, 11 + watched);
    EXPECT_FALSE(g.Shown("MoviePanel"));
    // The tenth takes the banner away at once, with the video still on the screen.
    EXPECT_EQ(g.status().bannerShown, watched < 9);
    g.Tap("AdVideoCloseButton");
    g.game().Step();
    g.Wait(1);  // the next video loads
  }
  EXPECT_EQ(g.status().banners, 0);
  g.Tap("MovieBox");
  EXPECT_FALSE(g.Shown("GoldTx")) << "no counter once the adverts are gone";

  // Neither a map visit nor a battle asks for a banner, and every exit leaves at once.
  for (int battle = 0; battle < 8; ++battle) {
    EnterStageOne(g);
    g.Wait(1);
    EXPECT_EQ(g.status().banners, 0);
    ClearStage(g);
    EXPECT_FALSE(BackToMap(g));
    g.Wait(1);
    EXPECT_EQ(g.status().banners, 0);
  }

  // Also after a restart; the videos still come.
  g.Boot();
  g.Wait(1);
  EXPECT_EQ(g.status().banners, 0);
  EXPECT_EQ(g.status().interstitial, LocalAds::State::None);
  EXPECT_TRUE(g.ads().AdMovieLoaded);
  g.OpenMap();
  g.Wait(1);
  EXPECT_FALSE(g.status().bannerShown);
  EXPECT_TRUE(g.Shown("MovieBox"));
}

// ---- videos ----

TEST(RewardedVideo, ClosedEarlyItPaysNothingShowsTheNoticeAndTheNextOneComes) {
  AdsGame g;
  g.Boot();
  g.OpenMap();
  g.Wait(1);
  const int32_t daia = g.slots()[kDaiaSlot];
  g.Tap("StageMenuButton");
  g.Tap("MovieBox");
  g.Tap("DaiaVideoButton");
  g.game().Step();
  EXPECT_TRUE(g.Logged("HandleRewardBasedVideoOpened event received"));
  EXPECT_TRUE(g.Logged("HandleRewardBasedVideoStarted event received"));
  g.CloseVideoAfter(1);
  EXPECT_EQ(g.slots()[kDaiaSlot], daia);
  EXPECT_EQ(g.MainOnDisk().SaveDataValue[kDaiaSlot], daia);
  EXPECT_FALSE(g.Logged("HandleRewardBasedVideoRewarded event received for 1 reward"));
  ASSERT_TRUE(g.Shown("MovieTxCanvas"));
  EXPECT_FALSE(g.ads().AdMovieLoaded);
  EXPECT_EQ(g.status().video, LocalAds::State::Loading) << "the next video is asked for at once";
  // The notice holds the screen until its button closes it.
  EXPECT_FALSE(g.Reachable("MovieBoxOffButton"));
  g.Tap("MovieTxCanvasCloseButton");
  EXPECT_FALSE(g.Shown("MovieTxCanvas"));
  g.Wait(1);
  EXPECT_TRUE(g.ads().AdMovieLoaded);

  // Watched to the end, the same video pays its 3 daia: the text, the file and the log.
  g.Tap("StageMenuButton");
  g.Tap("MovieBox");
  g.Tap("DaiaVideoButton");
  g.game().Step();
  g.WatchVideo();
  EXPECT_EQ(g.slots()[kDaiaSlot], daia + 3);
  EXPECT_EQ(g.MainOnDisk().SaveDataValue[kDaiaSlot], daia + 3);
  EXPECT_NE(g.TextOf("GDTx").find(std::to_string(daia + 3)), std::string::npos);
  EXPECT_TRUE(g.Logged("HandleRewardBasedVideoRewarded event received for 1 reward"));
  EXPECT_FALSE(g.Shown("MovieTxCanvas"));
  EXPECT_FALSE(g.ads().AdMovieFullViewing);
}

TEST(RewardedVideo, ATapOnTheVideoFollowsTheAdvertOut) {
  AdsGame g;
  g.Boot();
  g.OpenMap();
  g.Wait(1);
  g.Tap("StageMenuButton");
  g.Tap("MovieBox");
  g.Tap("ExpVideoButton");
  g.game().Step();
  g.Tap("AdVideo/Creative");
  g.game().Step();
  EXPECT_TRUE(g.Logged("HandleRewardBasedVideoLeftApplication event received"));
  ASSERT_EQ(g.session->urls().opened.size(), 1u);
  EXPECT_EQ(g.session->urls().opened[0], DefaultSettings().storePageUrl);
}

// Both boosts taken on the difficulty panel: the next battle's monsters give twice their
// experience and gold, and the battle after that is back to normal.
TEST(RewardedVideo, BothBoostsDoubleBothRewardsOfTheNextBattleOnly) {
  AdsGame g(5);
  g.Boot();
  g.OpenMap();
  g.Wait(1);
  g.Tap("Stage1");
  ASSERT_TRUE(g.Shown("BeforeBattleMoviePanel"));
  g.Tap("BeforeBattleMoviePanel/ExpBoostButton");
  g.game().Step();
  g.WatchVideo();
  EXPECT_EQ(g.save().MovieExpUp, 2);
  EXPECT_FALSE(g.Shown("BeforeBattleMoviePanel")) << "a boost closes the offer";
  g.Wait(1);  // the next video loads; the offer comes back with the next stage button
  g.Tap("DifficultyCloseButton");
  g.Tap("Stage1");
  g.Tap("BeforeBattleMoviePanel/GoldBoostButton");
  g.game().Step();
  g.WatchVideo();
  EXPECT_EQ(g.save().MovieGoldUp, 2);
  EXPECT_EQ(g.save().MovieExpUp, 2);

  struct Fought {
    int32_t kind, exp, gold;
  };
  auto play = [&g](std::vector<Fought>& seen, int64_t& expGained, int64_t& goldGained) {
    ScriptedPlayer bot(g.game());
    PStatus& player = *g.game().FindWithTag("Player")->GetComponent<PStatus>();
    const int64_t exp0 = player.exp, gold0 = g.slots()[kGoldSlot];
    const EStatus* last = nullptr;
    for (int step = 0; step < 600 * 60 && !g.Shown("TownMoveButton"); ++step) {
      SceneObject* enemy = g.game().FindWithTag("Enemy");
      auto* e = enemy ? enemy->GetComponent<EStatus>() : nullptr;
      if (e && e != last && e->started()) {
        seen.push_back({e->MonsterNum, e->Eexp, e->EGold});
        last = e;
      }
      bot.Act();
      g.game().Step();
    }
    expGained = player.exp - exp0;
    goldGained = g.slots()[kGoldSlot] - gold0;
  };
  auto expected = [&g](int32_t kind, int movie) {
    EnemyScaling s;
    s.difficulty = 1;
    s.stageSelector = 11;
    s.MonsterPowerUp = Director(g).MonsterPowerUp;
    s.SkillexpUP = Director(g).SkillexpUP;
    s.SkillgoldUP = Director(g).SkillgoldUP;
    s.MovieExpUp = s.MovieGoldUp = movie;
    return ScaleEnemyStats(*FindEnemyRow(kind), s);
  };

  g.Tap("Difficulty1");
  g.game().Steps(2);
  ASSERT_EQ(g.game().sceneName(), "Battle");
  std::vector<Fought> boosted;
  int64_t exp = 0, gold = 0;
  play(boosted, exp, gold);
  ASSERT_EQ(boosted.size(), 5u);
  int64_t sumExp = 0, sumGold = 0;
  for (const Fought& f : boosted) {
    SCOPED_TRACE(f.kind);
    EXPECT_EQ(f.exp, 2 * expected(f.kind, 1).Eexp);
    EXPECT_EQ(f.gold, 2 * expected(f.kind, 1).EGold);
    EXPECT_GT(f.gold, 0);
    sumExp += f.exp;
    sumGold += f.gold;
  }
  EXPECT_EQ(exp, sumExp) << "the player was paid the doubled experience";
  EXPECT_EQ(gold, sumGold) << "and the doubled gold";

  BackToMap(g);
  EXPECT_EQ(g.save().MovieExpUp, 1);
  EXPECT_EQ(g.save().MovieGoldUp, 1);
  EnterStageOne(g);
  std::vector<Fought> plain;
  play(plain, exp, gold);
  ASSERT_EQ(plain.size(), 5u);
  for (const Fought& f : plain) {
    EXPECT_EQ(f.exp, expected(f.kind, 1).Eexp);
    EXPECT_EQ(f.gold, expected(f.kind, 1).EGold);
  }
}

// ---- the network ----

TEST(Network, AFailedNetworkRecoversThroughTheRetryWaits) {
  AdsGame g;
  g.settings.adsOffline = true;
  g.settings.adsLoadSeconds = 1;
  g.Boot();
  g.Wait(1.2);
  // All three loads failed after their second; each retry sequence waits 1, 3, 9 and 27
  // seconds from then, asking the network after each wait.
  EXPECT_EQ(g.status().failures, 3);
  EXPECT_EQ(g.status().loads, 3);
  EXPECT_FALSE(g.status().bannerShown);
  EXPECT_FALSE(g.ads().AdMovieLoaded);
  g.Wait(20 - 1.2);
  g.session->network().reachable = true;  // back at 20 s, during the 27 s wait
  g.Wait(40.8 - 20);
  EXPECT_EQ(g.status().loads, 3) << "nothing asked before the wait is over";
  g.Wait(41.3 - 40.8);
  EXPECT_EQ(g.status().loads, 6) << "each kind asks once when its wait ends";
  g.Wait(1);
  EXPECT_TRUE(g.status().bannerShown);
  EXPECT_EQ(g.status().interstitial, LocalAds::State::Loaded);
  EXPECT_TRUE(g.ads().AdMovieLoaded);
  // A loaded banner or interstitial starts its waits afresh; nothing does for the video.
  EXPECT_EQ(g.ads().ReBannerTime, 1);
  EXPECT_EQ(g.ads().ReInterstitialTime, 1);
  EXPECT_EQ(g.ads().ReRewardVideoTime, 81);
}

TEST(Network, ARetrySequenceGivesUpAfterElevenWaits) {
  AdsGame g;
  g.settings.adsOffline = true;
  g.settings.adsLoadSeconds = 1;
  g.Boot();
  // 1 + 3 + 9 + 27 + 81 + 243 + 5 × 600 seconds of waiting from the failure at 1 s, then
  // nothing more: the network back just after the last wait brings no request.
  g.Wait(1 + 3364 + 5);
  g.session->network().reachable = true;
  g.Wait(700);
  EXPECT_EQ(g.status().loads, 3);
  EXPECT_FALSE(g.status().bannerShown);
  // The next map visit asks for a banner of its own.
  g.OpenMap();
  g.Wait(1.1);
  EXPECT_TRUE(g.status().bannerShown);
}

// ---- interstitials on the battle's exits ----

TEST(Interstitial, OnABattleExitTheExitRunsWhenTheAdvertCloses) {
  AdsGame g(3);
  g.Boot();
  g.OpenMap();
  g.Wait(1);
  bool shown = false;
  for (int tries = 0; tries < 30 && !shown; ++tries) {
    EnterStageOne(g);
    ClearStage(g);
    g.Tap("TownMoveButton");
    shown = g.status().interstitialShown;
    if (!shown) {
      g.game().Steps(2);
      ASSERT_EQ(g.game().sceneName(), "Map");
      g.Wait(1);
    }
  }
  ASSERT_TRUE(shown) << "three exits in five leave at once; the others show the advert";
  EXPECT_EQ(g.ads().InterstitialType, Ads::kExitToMap);
  EXPECT_TRUE(g.game().FindWithTag("data")->GetComponent<Load>()->LoadCanvas->activeSelf());
  EXPECT_FALSE(g.Shown("AdBanner")) << "the exit took the banner off";
  EXPECT_FALSE(g.Reachable("TownMoveButton")) << "the advert covers the game";
  g.Wait(1);
  EXPECT_EQ(g.game().sceneName(), "Battle") << "the exit waits for the advert";
  EXPECT_FALSE(g.Shown("AdInterstitialCloseButton")) << "its close button comes after 2 s";
  g.Wait(1.1);
  ASSERT_TRUE(g.Shown("AdInterstitialCloseButton"));
  g.Tap("AdInterstitialCloseButton");
  EXPECT_FALSE(g.Shown("AdInterstitial"));
  g.game().Steps(2);
  EXPECT_EQ(g.game().sceneName(), "Map");
  EXPECT_EQ(g.MainOnDisk().SaveDataValue[kHighestClearedSlot], 11);
  // A new interstitial is asked for.
  g.Wait(1);
  EXPECT_EQ(g.status().interstitial, LocalAds::State::Loaded);
}

// The heal video in battle: the game stands still while it plays, as when a phone shows an
// advert, and the player comes back to a paused battle at full health.
TEST(Interstitial, TheHealVideoPausesTheBattleAndHealsOnce) {
  AdsGame g;
  g.Boot();
  g.OpenMap();
  g.Wait(1);
  EnterStageOne(g);
  ASSERT_TRUE(g.Shown("MovieBox"));
  PStatus& player = *g.game().FindWithTag("Player")->GetComponent<PStatus>();
  player.NHP = 1;
  g.Tap("MovieBox");
  g.game().Step();
  EXPECT_EQ(g.game().time().timeScale(), 0);
  g.WatchVideo();
  EXPECT_EQ(player.NHP, player.HP);
  EXPECT_FALSE(g.Shown("MovieBox"));
  EXPECT_FALSE(g.Shown("Heart"));
  ASSERT_TRUE(g.Shown("PauseButton"));
  g.Tap("PauseButton");
  EXPECT_EQ(g.game().time().timeScale(), 1);
}

// ---- a service that never fills ----

TEST(NoFill, WithFillRateZeroNothingIsShownAndNothingWaits) {
  AdsGame g(7, 0);
  g.Boot();
  g.OpenMap();
  g.Wait(3);
  EXPECT_FALSE(g.status().bannerShown);
  EXPECT_FALSE(g.Shown("MovieBox"));
  EXPECT_FALSE(g.Shown("Onpu"));
  for (int battle = 0; battle < 10; ++battle) {
    SCOPED_TRACE(battle);
    g.Tap("StageMenuButton");
    g.Tap("Stage1");
    EXPECT_FALSE(g.Shown("BeforeBattleMoviePanel"));
    g.Tap("Difficulty1");
    g.game().Steps(2);
    ASSERT_EQ(g.game().sceneName(), "Battle");
    EXPECT_FALSE(g.Shown("MovieBox"));
    EXPECT_FALSE(g.Shown("Heart"));
    ClearStage(g);
    EXPECT_FALSE(BackToMap(g));
  }
  EXPECT_EQ(g.status().fills, 0);
  EXPECT_GT(g.status().failures, 3) << "the retries went on asking";
  EXPECT_TRUE(g.errors.empty());
}

}  // namespace
}  // namespace mikiri
