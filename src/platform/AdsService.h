#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace mikiri {

// A mobile advertising network as a game reaches it: banners of the standard size (320 × 50)
// at the bottom of the screen, full-screen interstitials, and the one rewarded-video object.
// The network draws its own screens over the game.
//
// Every event reaches the game on its main thread, between steps (Game::Post), in the order
// the network sends it: a rewarded video watched to the end sends `rewarded` before
// `closed`, and one closed early sends `closed` alone. No event of a banner or an
// interstitial comes after it has been destroyed. Requests carry no targeting.
class AdsService {
 public:
  using Handle = uint64_t;  // a banner or an interstitial; 0 is none
  using Call = std::function<void()>;
  using Failed = std::function<void(const std::string& reason)>;

  struct BannerEvents {
    Call loaded;
    Failed failedToLoad;
  };
  struct InterstitialEvents {
    Call loaded;
    Failed failedToLoad;
    Call closed;
  };
  struct RewardedVideoEvents {
    Call loaded;
    Failed failedToLoad;
    Call opening;
    Call started;
    std::function<void(const std::string& type, double amount)> rewarded;
    Call closed;
    Call leftApplication;  // the player followed the advert out of the game
  };

  virtual ~AdsService() = default;

  virtual void Initialize(const std::string& appId) = 0;

  // A banner is shown from the moment it has loaded until it is destroyed.
  virtual Handle CreateBanner(const std::string& unitId, BannerEvents events) = 0;
  virtual void LoadBanner(Handle banner) = 0;
  virtual void DestroyBanner(Handle banner) = 0;

  virtual Handle CreateInterstitial(const std::string& unitId, InterstitialEvents events) = 0;
  virtual void LoadInterstitial(Handle interstitial) = 0;
  virtual bool IsInterstitialLoaded(Handle interstitial) const = 0;
  // Shows a loaded interstitial (it is spent by showing); nothing otherwise.
  virtual void ShowInterstitial(Handle interstitial) = 0;
  virtual void DestroyInterstitial(Handle interstitial) = 0;

  // The one rewarded-video object: its handlers (replacing any earlier ones), a load, and
  // showing the loaded video (spent by showing; nothing when none is loaded).
  virtual void SetRewardedVideoEvents(RewardedVideoEvents events) = 0;
  virtual void LoadRewardedVideo(const std::string& unitId) = 0;
  virtual bool IsRewardedVideoLoaded() const = 0;
  virtual void ShowRewardedVideo() = 0;
};

}  // namespace mikiri
