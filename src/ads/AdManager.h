#pragma once

#include <cstdint>
#include <string>

#include "ads/Ads.h"
#include "platform/AdsService.h"
#include "platform/Routine.h"
#include "platform/Services.h"

namespace mikiri {

class SaveJson;

// The ad manager on the persistent object (tag "data"): it drives the banner, the
// interstitial and the rewarded videos of the ads service for the whole run, keeps the flags
// the scenes read and pays a completed video by the reward type its button set. The scenes
// reach it through Ads; what a reward or an interstitial's close does in a scene is what that
// scene registered there.
//
// Adverts are removed once the second record's Ad reaches 20: no banner or interstitial is
// requested from then on, while rewarded videos stay. A failed load of any kind starts its
// retry sequence (ReConectBanner, ReConectInterstitial, ReConectVideo): waits of 1, 3, 9, 27,
// 81, 243 and then 600 seconds, at most 11, until the network is reachable, then one new
// request.
class AdManager : public Ads {
 public:
  static constexpr float kLongestRetryWait = 600;
  static constexpr int kRetryWaits = 11;

  AdsService::Handle bannerView = 0;       // the current banner, 0 for none
  AdsService::Handle interstitial = 0;     // the current interstitial, 0 for none
  AdsService* rewardBasedVideo = nullptr;  // the service, whose one rewarded-video object we use
  float ReBannerTime = 1;                  // the next wait of each retry sequence
  float ReInterstitialTime = 1;
  float ReRewardVideoTime = 1;
  SceneObject* Data = nullptr;           // the persistent object
  SceneObject* MovieTxCanvas = nullptr;  // the notice that a video closed early pays nothing
  bool AdMovieFullViewing = false;       // the video being shown has paid its reward
  SaveJson* SaveJsonScript = nullptr;

  void Awake() override;
  void OnDestroy() override;

  bool AdsRemoved() const;

  void RequestBanner() override;
  void RequestBunnerPlease() { RequestBanner(); }
  void BannerDestroy() override;
  void RequestInterstitial();
  bool InterstitialShow() override;
  void RequestRewardBasedVideo();
  void AdMoviePlay() override;
  void RewardType1() { RewardType = kRewardExp; }
  void RewardType2() { RewardType = kRewardDaia; }
  void RewardType3() { RewardType = kRewardAdRemoval; }
  void RewardType4() { RewardType = kRewardExpBoost; }
  void RewardType5() { RewardType = kRewardGoldBoost; }
  void RewardType6() { RewardType = kRewardHeal; }
  void MoVieTxCanvasOff();

  // The ads service's events.
  void HandleOnAdLoaded();
  void HandleOnAdFailedToLoad(const std::string& reason);
  void HandleInterstitialLoaded();
  void HandleInterstitialFailedToLoad(const std::string& reason);
  void HandleInterstitialClosed();
  void HandleRewardBasedVideoLoaded();
  void HandleRewardBasedVideoFailedToLoad(const std::string& reason);
  void HandleRewardBasedVideoOpened();
  void HandleRewardBasedVideoStarted();
  void HandleRewardBasedVideoRewarded(const std::string& type, double amount);
  void HandleRewardBasedVideoClosed();
  void HandleRewardBasedVideoLeftApplication();

  // The retry sequences.
  Routine ReConectBanner();
  Routine ReConectInterstitial();
  Routine ReConectVideo();

 private:
  Routine ReConect(float* wait, void (AdManager::*request)());
  void Retry(const char* name, Routine (AdManager::*sequence)());
  void DestroyBannerNow();
  void DestroyInterstitialNow();
  void AdRemovalWatched();  // reward 3, the part kept in the save
  const std::string& Setting(std::string Settings::*id) const;

  AdsService* service_ = nullptr;
};

}  // namespace mikiri
