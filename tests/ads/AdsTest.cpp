// The ad layer's calls back into the scenes: registered by type, run by the ad manager.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/Ads.h"
#include "platform/Game.h"

namespace mikiri {
namespace {

// Stands in for an ad service: the four overrides do nothing and no interstitial ever shows, which
// leaves only the base class's callback table to be exercised.
class NoAds : public Ads {
 public:
  void RequestBanner() override {}
  void BannerDestroy() override {}
  bool InterstitialShow() override { return false; }
  void AdMoviePlay() override {}
};

class Scene : public Behaviour {};

// Holds the ad layer on an object that outlives a scene load, so callbacks can be tested after
// their owners are gone. The callbacks write into ran, which records the order they were run in.
struct AdsFixture {
  Log log;
  RecordingAudio audio;
  Game game{1, Services{nullptr, &log, &audio, nullptr, nullptr}, ""};
  Ads* ads = nullptr;
  std::vector<std::string> ran;
  AdsFixture() {
    game.RegisterScene("Empty", [](Game&) {});
    game.LoadSceneNow("Empty");
    SceneObject& data = game.CreateObject("data");
    game.DontDestroyOnLoad(data);
    ads = &data.AddComponent<NoAds>();
  }
  Scene& AddScene(const char* name) { return game.CreateObject(name).AddComponent<Scene>(); }
  // The callback captures this, so the fixture has to stay at its address for as long as a call
  // may run.
  Ads::Call Note(std::string what) {
    return [this, what] { ran.push_back(what); };
  }
};

TEST(Ads, TheAdvertsEndRunsWhatTheSceneRegisteredForItsType) {
  AdsFixture f;
  Scene& battle = f.AddScene("battle");
  Scene& map = f.AddScene("map");
  f.ads->OnInterstitialClosed(Ads::kExitToMap, battle, f.Note("to map"));
  f.ads->OnInterstitialClosed(Ads::kExitFightAgain, battle, f.Note("again"));
  f.ads->OnRewarded(Ads::kRewardHeal, battle, f.Note("heal"));
  f.ads->OnRewarded(2, map, f.Note("daia"));

  // The type is set first, then the closing call looks it up; the order of registration does not
  // matter, which is why ran below starts with "again".
  f.ads->InterstitialType = Ads::kExitFightAgain;
  EXPECT_TRUE(f.ads->InterstitialClosed());
  f.ads->RewardType = 2;
  EXPECT_TRUE(f.ads->Rewarded());
  f.ads->RewardType = Ads::kRewardHeal;
  EXPECT_TRUE(f.ads->Rewarded());
  // Types with nothing registered run nothing.
  f.ads->InterstitialType = Ads::kExitNextFloor;
  EXPECT_FALSE(f.ads->InterstitialClosed());
  f.ads->InterstitialType = 0;
  EXPECT_FALSE(f.ads->InterstitialClosed());
  f.ads->RewardType = 5;
  EXPECT_FALSE(f.ads->Rewarded());
  EXPECT_EQ(f.ran, (std::vector<std::string>{"again", "daia", "heal"}));

  // A second registration of a type replaces the first.
  f.ads->OnRewarded(2, map, f.Note("daia again"));
  // The last type tried was 5, so 2 has to be set again before the call.
  f.ads->RewardType = 2;
  EXPECT_TRUE(f.ads->Rewarded());
  EXPECT_EQ(f.ran.back(), "daia again");
}

TEST(Ads, ASceneThatHasGoneIsNeverCalled) {
  AdsFixture f;
  Scene& battle = f.AddScene("battle");
  f.ads->OnInterstitialClosed(Ads::kExitToMap, battle, f.Note("to map"));
  f.ads->InterstitialType = Ads::kExitToMap;
  f.game.LoadSceneNow("Empty");  // the battle's objects are freed; the ad manager stays
  EXPECT_FALSE(f.ads->InterstitialClosed());
  EXPECT_TRUE(f.ran.empty());
}

}  // namespace
}  // namespace mikiri
