#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/AdsService.h"
#include "platform/Random.h"
#include "platform/Ref.h"

namespace mikiri {

class Game;
class SceneObject;
class Image;
class Text;
class RectTransform;
class LocalAdsClock;

// One advert the local service can serve: its banner picture (320 × 50) with the words over
// it, its full-screen picture (16:9) with its line, and where a tap on the video leads (empty:
// nowhere).
struct AdCreative {
  std::string bannerArt;
  std::string fullArt;
  std::string bannerCaption;
  std::string caption;
  std::string link;
};

struct LocalAdsOptions {
  double fillRate = 1;       // 0 to 1: the share of loads that get an advert
  double loadSeconds = 2;    // every load, filled or not, answers after this long
  double videoSeconds = 15;  // a rewarded video's length
  double closeAfter = 2;     // an interstitial's close button appears after this long
  std::string rewardType = "reward";
  double rewardAmount = 1;
  uint64_t seed = 1;  // of its own draws (fill, creative), apart from the game's
};

// An ads service that runs inside the game and behaves like a network: a load answers after
// a delay, with an advert or a failure (no fill at the fill rate, the network unreachable,
// not initialised). It draws its own screens on a canvas above every scene (sorting order
// kCanvasOrder), as persistent objects that lookups by name find:
//   "AdBanner"        the banner, 320 × 50 canvas units at the bottom centre, while loaded
//   "AdInterstitial"  full screen; "AdInterstitialCloseButton" appears after closeAfter
//   "AdVideo"         full screen, the video with its countdown ("AdVideoCountdown") and
//                     progress bar ("AdVideoProgress"); "AdVideoCloseButton" closes it, early
//                     or after the reward
// A full-screen advert takes the game's place as it would on a phone: the game hears it went
// to the background (Game::NotifyPause(true)) and, when the advert closes, that it came back.
// It runs on the game's clock, on unscaled time, so a paused or headless game drives it step
// by step, and every event reaches the game through Game::Post.
class LocalAds : public AdsService {
 public:
  static constexpr int kCanvasOrder = 3000;
  static constexpr float kBannerWidth = 320;
  static constexpr float kBannerHeight = 50;

  LocalAds(LocalAdsOptions options, std::vector<AdCreative> creatives);
  ~LocalAds() override;
  LocalAds(const LocalAds&) = delete;
  LocalAds& operator=(const LocalAds&) = delete;

  // Builds the screens into the game and runs on its clock from the next step on. Once.
  void Attach(Game& game);

  void Initialize(const std::string& appId) override;
  Handle CreateBanner(const std::string& unitId, BannerEvents events) override;
  void LoadBanner(Handle banner) override;
  void DestroyBanner(Handle banner) override;
  Handle CreateInterstitial(const std::string& unitId, InterstitialEvents events) override;
  void LoadInterstitial(Handle interstitial) override;
  bool IsInterstitialLoaded(Handle interstitial) const override;
  void ShowInterstitial(Handle interstitial) override;
  void DestroyInterstitial(Handle interstitial) override;
  void SetRewardedVideoEvents(RewardedVideoEvents events) override;
  void LoadRewardedVideo(const std::string& unitId) override;
  bool IsRewardedVideoLoaded() const override;
  void ShowRewardedVideo() override;

  enum class State { None, Loading, Loaded, Failed, Showing };
  static const char* Name(State s);

  // What the service is doing, for the automation and the tests.
  struct Status {
    bool initialized = false;
    std::string appId;
    State banner = State::None;  // of the newest banner still there
    int banners = 0;             // banners created and not destroyed
    bool bannerShown = false;
    State interstitial = State::None;  // of the newest interstitial still there
    bool interstitialShown = false;
    bool interstitialCloseShown = false;
    State video = State::None;
    bool videoShown = false;
    double videoSecondsLeft = 0;
    bool videoRewarded = false;
    int loads = 0, fills = 0, failures = 0;
  };
  Status status() const;
  const LocalAdsOptions& options() const { return options_; }

  // Moves the service on by this much unscaled time (its clock behaviour calls it).
  void Advance(double seconds);

 private:
  struct Load {
    State state = State::None;
    double left = 0;  // seconds until a load answers
    size_t creative = 0;
  };
  struct Banner {
    std::string unit;
    BannerEvents events;
    Load load;
  };
  struct Interstitial {
    std::string unit;
    InterstitialEvents events;
    Load load;
  };

  void StartLoad(Load& load);
  // The answer to a load that has run its time: empty for an advert, else why not.
  std::string Answer();
  void ShowBanner();
  void CloseInterstitial();
  void CloseVideo();
  void DrawVideo();
  void PlaceCreative(Image* picture, Text* caption, size_t creative, bool full);
  void Post(std::function<void()> call);
  bool fullScreenShown() const;

  LocalAdsOptions options_;
  std::vector<AdCreative> creatives_;
  Random random_;
  Game* game_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool initialized_ = false;
  std::string appId_;
  Handle nextHandle_ = 0;
  int loads_ = 0, fills_ = 0, failures_ = 0;

  std::map<Handle, Banner> banners_;
  Handle bannerShown_ = 0;
  std::map<Handle, Interstitial> interstitials_;
  Handle interstitialShown_ = 0;
  double interstitialSeconds_ = 0;  // how long the shown interstitial has been up

  RewardedVideoEvents videoEvents_;
  std::string videoUnit_;
  Load video_;
  double watched_ = 0;
  bool rewarded_ = false;

  // The screens.
  Ref<LocalAdsClock> clock_;
  Ref<SceneObject> bannerScreen_, interstitialScreen_, videoScreen_;
  Ref<SceneObject> interstitialClose_;
  Image* bannerPicture_ = nullptr;
  Text* bannerCaption_ = nullptr;
  Image* interstitialPicture_ = nullptr;
  Text* interstitialCaption_ = nullptr;
  Image* videoPicture_ = nullptr;
  Text* videoCaption_ = nullptr;
  Text* videoCountdown_ = nullptr;
  Image* videoProgress_ = nullptr;
};

}  // namespace mikiri
