// The local ads service on a bare game: loads that answer after their delay with an advert
// or the reason there is none, the events in a real network's order and only between steps,
// its own screens with their close buttons tapped through the real pointer path.
#include "platform/LocalAds.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Game.h"
#include "platform/Ui.h"

namespace mikiri {
namespace {

using Events = std::vector<std::string>;

// Hears the game going to the background and coming back.
class PauseEar : public Behaviour {
 public:
  // Points at the list owned by the world, which sets it right after adding the component. The
  // handler dereferences it unchecked, so it must be set before the first pause.
  Events* events = nullptr;
  void OnApplicationPause(bool paused) override { events->push_back(paused ? "pause" : "resume"); }
};

// Both adverts carry the same link, so a test of the opened link holds whichever of the two is
// picked.
std::vector<AdCreative> TwoAdverts() {
  return {{"Ads/TowerBanner", "Ads/Tower", "tower banner", "tower", "https://example.org/a"},
          {"Ads/GachaBanner", "Ads/Gacha", "gacha banner", "gacha", "https://example.org/a"}};
}

// The game takes plain pointers to the services, so they are declared above it: members are
// destroyed in reverse order, and the game goes first.
struct AdsWorld {
  Log log;
  RecordingAudio audio;
  Network network;
  UrlOpener urls;
  std::unique_ptr<LocalAds> ads;  // outlives the game, whose objects it draws on
  std::unique_ptr<Game> game;
  Events events;

  // The ads service is built before the game, because the game's services take its pointer, and
  // attached once the game has a scene. Passing false for initialise skips Initialize, for the
  // case where a load must fail for that reason.
  explicit AdsWorld(LocalAdsOptions o = {}, bool initialise = true) {
    log.SetSink([](LogLevel, std::string_view) {});
    ads = std::make_unique<LocalAds>(o, TwoAdverts());
    game = std::make_unique<Game>(
        3, Services{nullptr, &log, &audio, &network, &urls, nullptr, ads.get()}, MIKIRI_ASSET_DIR);
    game->RegisterScene("Empty", [](Game&) {});
    game->LoadSceneNow("Empty");
    // The ear writes to the same list as the advert callbacks, so one comparison checks how pauses
    // and advert events interleave.
    game->CreateObject("Ear").AddComponent<PauseEar>().events = &events;
    ads->Attach(*game);
    if (initialise) ads->Initialize("app");
    game->Step();
  }

  // Sixty steps make a second. Adding 0.5 rounds to the nearest step where a plain cast would cut
  // down: a product of 117.9999 still gives 118 steps.
  void Wait(double seconds) { game->Steps(static_cast<int>(seconds * 60 + 0.5)); }
  // False both when there is no such object and when it or a parent is inactive.
  bool Shown(const std::string& name) {
    SceneObject* o = game->Find(name, false);
    return o && o->activeInHierarchy();
  }
  // Presses and releases at the centre of the object's rectangle, converted from canvas to screen
  // coordinates. A failed ASSERT_TRUE returns from this helper, not from the test that called it,
  // so the test goes on.
  void Tap(const std::string& name) {
    SceneObject* o = game->Find(name, false);
    ASSERT_TRUE(o && o->activeInHierarchy()) << name << " is not shown";
    auto* rt = o->GetComponent<RectTransform>();
    const Vec2 at = rt->canvas()->CanvasToScreen(rt->rect().center());
    // Dispatched at once and not queued for the next step, which is why tests can check that a
    // screen has closed straight after a tap.
    game->DispatchPointer({3, PointerEvent::Type::Down, at});
    game->DispatchPointer({3, PointerEvent::Type::Up, at});
  }

  // These callbacks capture this, so the world must stay where it is for as long as the service
  // may call them.
  AdsService::BannerEvents BannerEar() {
    return {[this] { events.push_back("banner loaded"); },
            [this](const std::string& why) { events.push_back("banner failed: " + why); }};
  }
  AdsService::InterstitialEvents InterstitialEar() {
    return {[this] { events.push_back("interstitial loaded"); },
            [this](const std::string& why) { events.push_back("interstitial failed: " + why); },
            [this] { events.push_back("interstitial closed"); }};
  }
  void ListenToVideo() {
    AdsService::RewardedVideoEvents e;
    e.loaded = [this] { events.push_back("video loaded"); };
    e.failedToLoad = [this](const std::string& why) { events.push_back("video failed: " + why); };
    e.opening = [this] { events.push_back("opening"); };
    e.started = [this] { events.push_back("started"); };
    // The amount is cut to a whole number so that the entry reads "rewarded 1 reward" and not
    // "rewarded 1.000000 reward".
    e.rewarded = [this](const std::string& type, double amount) {
      events.push_back("rewarded " + std::to_string(static_cast<int>(amount)) + " " + type);
    };
    e.closed = [this] { events.push_back("closed"); };
    e.leftApplication = [this] { events.push_back("left"); };
    ads->SetRewardedVideoEvents(std::move(e));
  }
};

TEST(LocalAds, ALoadAnswersAfterItsDelayWithAnAdvertOrWhyNot) {
  struct Case {
    const char* what;
    double fillRate;
    bool online, initialised;
    const char* answer;
  };
  const Case cases[] = {
      {"filled", 1, true, true, "banner loaded"},
      {"no fill", 0, true, true, "banner failed: no advert to fill the request"},
      {"offline", 1, false, true, "banner failed: the network is unreachable"},
      {"not initialised", 1, true, false, "banner failed: the ads service is not initialised"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LocalAdsOptions o;
    o.fillRate = c.fillRate;
    o.loadSeconds = 2;
    AdsWorld w(o, c.initialised);
    // Changed after the world is built and before the load, so the offline case fails at the load
    // and not in the set-up.
    w.network.reachable = c.online;
    const AdsService::Handle banner = w.ads->CreateBanner("unit", w.BannerEar());
    w.ads->LoadBanner(banner);
    // This is 118 steps, two short of the 120 in the two-second delay, so the load must still be
    // pending.
    w.Wait(2 - 2.0 / 60);
    EXPECT_TRUE(w.events.empty());
    EXPECT_EQ(w.ads->status().banner, LocalAds::State::Loading);
    w.Wait(2.0 / 60);
    // Answered in this step; the event reaches the game at the start of the next.
    EXPECT_TRUE(w.events.empty());
    w.game->Step();
    EXPECT_EQ(w.events, Events{c.answer});
    // The expected answer also decides the rest: a failed load shows no banner and adds nothing to
    // the count of fills.
    const bool filled = std::string(c.answer) == "banner loaded";
    EXPECT_EQ(w.Shown("AdBanner"), filled);
    EXPECT_EQ(w.ads->status().fills, filled ? 1 : 0);
  }
}

// With no delay, each load is answered within the single step that follows it. The interstitial is
// never shown, so loads made after a fill must count as well for the total to reach 400.
TEST(LocalAds, TheFillRateIsTheShareOfLoadsFilled) {
  LocalAdsOptions o;
  o.fillRate = 0.3;
  o.loadSeconds = 0;
  AdsWorld w(o);
  const AdsService::Handle i = w.ads->CreateInterstitial("unit", {});
  for (int n = 0; n < 400; ++n) {
    w.ads->LoadInterstitial(i);
    w.game->Step();
  }
  EXPECT_EQ(w.ads->status().loads, 400);
  // A rate of 0.3 over 400 loads gives 120 fills on average with a standard deviation of about 9,
  // so the bounds of 80 and 160 lie more than four deviations away.
  EXPECT_GT(w.ads->status().fills, 80);
  EXPECT_LT(w.ads->status().fills, 160);
}

TEST(LocalAds, TheBannerShowsWhileLoadedAndADestroyedOneSaysNothingMore) {
  AdsWorld w;
  const AdsService::Handle first = w.ads->CreateBanner("unit", w.BannerEar());
  w.ads->LoadBanner(first);
  w.Wait(2.1);
  ASSERT_TRUE(w.Shown("AdBanner"));
  auto* rt = w.game->Find("AdBanner")->GetComponent<RectTransform>();
  EXPECT_EQ(rt->rect().w, LocalAds::kBannerWidth);
  EXPECT_EQ(rt->rect().h, LocalAds::kBannerHeight);
  EXPECT_EQ(rt->rect().y, 0) << "at the bottom of the screen";
  // The middle is 400 because the canvas is 800 units wide.
  EXPECT_EQ(rt->rect().center().x, 400) << "in the middle";
  w.ads->DestroyBanner(first);
  // Checked without a step in between: destroying a banner hides it at once.
  EXPECT_FALSE(w.Shown("AdBanner"));

  // Destroyed while loading, or after its answer but before the game heard it: no event.
  w.events.clear();
  const AdsService::Handle second = w.ads->CreateBanner("unit", w.BannerEar());
  w.ads->LoadBanner(second);
  // Half of the default two-second delay, so this banner is destroyed in the middle of its load.
  w.Wait(1);
  w.ads->DestroyBanner(second);
  const AdsService::Handle third = w.ads->CreateBanner("unit", w.BannerEar());
  w.ads->LoadBanner(third);
  w.Wait(2);  // answered in the last step
  w.ads->DestroyBanner(third);
  // Long enough for any answer still pending to arrive, so an empty list means that both were
  // dropped.
  w.Wait(3);
  EXPECT_TRUE(w.events.empty());
  EXPECT_FALSE(w.Shown("AdBanner"));
  EXPECT_EQ(w.ads->status().banners, 0);
}

TEST(LocalAds, AnInterstitialTakesTheScreenAndItsCloseButtonComesAfterTwoSeconds) {
  AdsWorld w;
  const AdsService::Handle i = w.ads->CreateInterstitial("unit", w.InterstitialEar());
  w.ads->ShowInterstitial(i);  // nothing loaded: nothing shown
  EXPECT_FALSE(w.Shown("AdInterstitial"));
  w.ads->LoadInterstitial(i);
  w.Wait(2.1);
  ASSERT_TRUE(w.ads->IsInterstitialLoaded(i));
  w.ads->ShowInterstitial(i);
  EXPECT_FALSE(w.ads->IsInterstitialLoaded(i)) << "spent by showing";
  EXPECT_TRUE(w.Shown("AdInterstitial"));
  EXPECT_FALSE(w.Shown("AdInterstitialCloseButton"));
  // 114 steps, then 12 more below: the button's two seconds, 120 steps, end between the two
  // checks.
  w.Wait(1.9);
  EXPECT_FALSE(w.Shown("AdInterstitialCloseButton"));
  w.Wait(0.2);
  ASSERT_TRUE(w.Shown("AdInterstitialCloseButton"));
  w.Tap("AdInterstitialCloseButton");
  EXPECT_FALSE(w.Shown("AdInterstitial"));
  // The closed event is handed over at the start of a step, so it is not in the list until this
  // one runs.
  w.game->Step();
  EXPECT_EQ(w.events, (Events{"interstitial loaded", "pause", "resume", "interstitial closed"}));
  // The one load was spent by the first showing, so a second showing without a new load does
  // nothing.
  w.ads->ShowInterstitial(i);
  EXPECT_FALSE(w.Shown("AdInterstitial"));
}

TEST(LocalAds, ARewardedVideoCountsDownAndPaysOnlyWhenWatchedToTheEnd) {
  struct Case {
    double closeAfter;
    Events events;
  };
  // Closing after 3 of the 10 seconds gives no reward. Closing after 10.1 gives one, and it
  // arrives before the game resumes.
  const Case cases[] = {
      {3, {"video loaded", "opening", "pause", "started", "resume", "closed"}},
      {10.1,
       {"video loaded", "opening", "pause", "started", "rewarded 1 reward", "resume", "closed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.closeAfter);
    LocalAdsOptions o;
    o.videoSeconds = 10;
    AdsWorld w(o);
    w.ListenToVideo();
    w.ads->ShowRewardedVideo();  // nothing loaded: nothing shown
    EXPECT_FALSE(w.Shown("AdVideo"));
    w.ads->LoadRewardedVideo("unit");
    w.Wait(2.1);
    ASSERT_TRUE(w.ads->IsRewardedVideoLoaded());
    w.ads->ShowRewardedVideo();
    EXPECT_FALSE(w.ads->IsRewardedVideoLoaded());
    ASSERT_TRUE(w.Shown("AdVideo"));
    // Read before any step has run, so the countdown must be filled in by the showing itself.
    EXPECT_EQ(w.game->Find("AdVideoCountdown")->GetComponent<Text>()->text, "報酬まで あと 10 秒");
    w.Wait(3);
    EXPECT_EQ(w.game->Find("AdVideoCountdown")->GetComponent<Text>()->text, "報酬まで あと 7 秒");
    // 3 of 10 seconds is 0.3 of the bar; the tolerance of 0.01 allows a tenth of a second, or six
    // steps.
    EXPECT_NEAR(w.game->Find("AdVideoProgress")->GetComponent<Image>()->fillAmount, 0.3, 0.01);
    // Zero steps in the first case. In the second 7.1 seconds make 426 steps, 606 in all, just
    // past the video's 600.
    w.Wait(c.closeAfter - 3);
    w.Tap("AdVideoCloseButton");
    EXPECT_FALSE(w.Shown("AdVideo"));
    w.game->Step();
    EXPECT_EQ(w.events, c.events);
    // Watched to the end or not, the video is spent.
    EXPECT_EQ(w.ads->status().video, LocalAds::State::None);
  }
}

TEST(LocalAds, ATapOnTheVideoLeavesForTheAdvertsLink) {
  AdsWorld w;
  w.ListenToVideo();
  w.ads->LoadRewardedVideo("unit");
  w.Wait(2.1);
  w.ads->ShowRewardedVideo();
  w.Tap("AdsScreens/AdVideo/Creative");
  w.game->Step();
  // Only the last entry is compared, since opening, pause and started come before it.
  EXPECT_EQ(w.events.back(), "left");
  EXPECT_EQ(w.urls.opened, (std::vector<std::string>{"https://example.org/a"}));
}

TEST(LocalAds, ItRunsWhileTheGameStandsStill) {
  AdsWorld w;
  // Set before the load, so the whole delay passes while game time stands still; a delay counted
  // in scaled time would not end.
  w.game->SetTimeScale(0);
  w.ListenToVideo();
  w.ads->LoadRewardedVideo("unit");
  w.Wait(2.1);
  EXPECT_EQ(w.events, Events{"video loaded"});
}

}  // namespace
}  // namespace mikiri
