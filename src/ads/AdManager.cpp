/*
 * Requests a banner, an interstitial and a rewarded video at set-up, and from then on mostly
 * reacts to the service's callbacks. A failed load goes through Retry to ReConect, which waits and
 * then calls the matching request method again; a closed interstitial or video leads to a request
 * for the next one. InterstitialType and RewardType are read when the close or reward event
 * arrives, so they must be set before the advert is shown and left alone until then.
 */
#include "ads/AdManager.h"

#include <algorithm>
#include <limits>

#include "data/SaveJson.h"
#include "data/SaveSlots.h"
#include "platform/Bind.h"
#include "platform/Game.h"

namespace mikiri {

namespace {
// Setting returns a reference, so its fallback has to be an object that outlives the call.
const std::string kNoId;
}  // namespace

// ---- set-up ----

void AdManager::Awake() {
  Bind bind(*this);
  Data = &object();
  SaveJsonScript = bind.Require<SaveJson>(Data);
  MovieTxCanvas = bind.Require(Data, "MovieTxCanvas");
  if (MovieTxCanvas) MovieTxCanvas->SetActive(false);
  service_ = services().ads;
  // Returning here leaves service_ and rewardBasedVideo null, which the request and show methods
  // test before doing anything.
  if (!service_) {
    game().log().Warn("AdManager: no ads service; no adverts or videos this run");
    return;
  }
  service_->Initialize(Setting(&Settings::adsAppId));
  // AdsRemoved reads the record through SaveJsonScript, so that is bound before these two
  // requests.
  RequestBanner();
  RequestInterstitial();
  rewardBasedVideo = service_;
  AdsService::RewardedVideoEvents events;
  events.loaded = [this] { HandleRewardBasedVideoLoaded(); };
  events.failedToLoad = [this](const std::string& why) { HandleRewardBasedVideoFailedToLoad(why); };
  events.opening = [this] { HandleRewardBasedVideoOpened(); };
  events.started = [this] { HandleRewardBasedVideoStarted(); };
  events.rewarded = [this](const std::string& type, double amount) {
    HandleRewardBasedVideoRewarded(type, amount);
  };
  events.closed = [this] { HandleRewardBasedVideoClosed(); };
  events.leftApplication = [this] { HandleRewardBasedVideoLeftApplication(); };
  // The callbacks go in before the first load is requested, so that its result cannot arrive with
  // nobody listening.
  rewardBasedVideo->SetRewardedVideoEvents(std::move(events));
  RequestRewardBasedVideo();
}

void AdManager::OnDestroy() {
  if (!service_) return;
  // The callbacks capture this, so an empty set replaces them before the object goes.
  service_->SetRewardedVideoEvents({});
  DestroyBannerNow();
  DestroyInterstitialNow();
}

const std::string& AdManager::Setting(std::string Settings::*id) const {
  const Settings* s = services().settings;
  return s ? s->*id : kNoId;
}

// With no save component the adverts count as not removed.
bool AdManager::AdsRemoved() const {
  return SaveJsonScript && SaveJsonScript->SaveDataClassVer1.Ad >= kAdsRemovedAt;
}

// ---- requests ----

void AdManager::RequestBanner() {
  if (!service_ || AdsRemoved()) return;
  // One banner at a time: a new request replaces the one there.
  DestroyBannerNow();
  AdsService::BannerEvents events;
  events.loaded = [this] { HandleOnAdLoaded(); };
  events.failedToLoad = [this](const std::string& why) { HandleOnAdFailedToLoad(why); };
  bannerView = service_->CreateBanner(Setting(&Settings::bannerUnitId), std::move(events));
  // Loading comes after the handle is stored: a failure handler destroys whatever bannerView
  // holds.
  service_->LoadBanner(bannerView);
}

void AdManager::BannerDestroy() {
  if (AdsRemoved()) return;
  DestroyBannerNow();
}

// Skips the AdsRemoved test that BannerDestroy makes, because AdRemovalWatched needs the banner
// gone just after that test turns true. The zeroed handle makes a second call do nothing.
void AdManager::DestroyBannerNow() {
  if (service_ && bannerView) service_->DestroyBanner(bannerView);
  bannerView = 0;
}

void AdManager::RequestInterstitial() {
  if (!service_ || AdsRemoved()) return;
  DestroyInterstitialNow();
  AdsService::InterstitialEvents events;
  events.loaded = [this] { HandleInterstitialLoaded(); };
  events.failedToLoad = [this](const std::string& why) { HandleInterstitialFailedToLoad(why); };
  events.closed = [this] { HandleInterstitialClosed(); };
  interstitial =
      service_->CreateInterstitial(Setting(&Settings::interstitialUnitId), std::move(events));
  service_->LoadInterstitial(interstitial);
}

void AdManager::DestroyInterstitialNow() {
  if (service_ && interstitial) service_->DestroyInterstitial(interstitial);
  interstitial = 0;
}

bool AdManager::InterstitialShow() {
  if (!service_ || !interstitial || !service_->IsInterstitialLoaded(interstitial)) return false;
  service_->ShowInterstitial(interstitial);
  return true;
}

void AdManager::RequestRewardBasedVideo() {
  if (rewardBasedVideo)
    rewardBasedVideo->LoadRewardedVideo(Setting(&Settings::rewardedVideoUnitId));
}

void AdManager::AdMoviePlay() {
  // Asks the service itself and not the AdMovieLoaded flag; with no video loaded the call does
  // nothing.
  if (rewardBasedVideo && rewardBasedVideo->IsRewardedVideoLoaded())
    rewardBasedVideo->ShowRewardedVideo();
}

void AdManager::MoVieTxCanvasOff() {
  if (MovieTxCanvas) MovieTxCanvas->SetActive(false);
}

// ---- banner and interstitial events ----

void AdManager::HandleOnAdLoaded() {
  // A successful load ends the growth of the waits: after waits of 1, 3 and 9 seconds the next
  // would be 27, and now it is 1 again.
  ReBannerTime = 1;
}

void AdManager::HandleOnAdFailedToLoad(const std::string& reason) {
  game().log().Info("banner failed to load: {}", reason);
  DestroyBannerNow();
  Retry("ReConectBanner", &AdManager::ReConectBanner);
}

void AdManager::HandleInterstitialLoaded() {
  ReInterstitialTime = 1;
}

void AdManager::HandleInterstitialFailedToLoad(const std::string& reason) {
  game().log().Info("interstitial failed to load: {}", reason);
  DestroyInterstitialNow();
  Retry("ReConectInterstitial", &AdManager::ReConectInterstitial);
}

void AdManager::HandleInterstitialClosed() {
  // The battle's exit of InterstitialType; any other type runs none.
  InterstitialClosed();
  // RequestInterstitial returns early once adverts are removed, so the used interstitial is
  // destroyed here and not left to it.
  DestroyInterstitialNow();
  RequestInterstitial();
}

// ---- rewarded-video events ----

void AdManager::HandleRewardBasedVideoLoaded() {
  AdMovieLoaded = true;
}

void AdManager::HandleRewardBasedVideoFailedToLoad(const std::string& reason) {
  game().log().Info("rewarded video failed to load: {}", reason);
  Retry("ReConectVideo", &AdManager::ReConectVideo);
}

void AdManager::HandleRewardBasedVideoOpened() {
  game().log().Info("HandleRewardBasedVideoOpened event received");
}

void AdManager::HandleRewardBasedVideoStarted() {
  game().log().Info("HandleRewardBasedVideoStarted event received");
}

void AdManager::HandleRewardBasedVideoLeftApplication() {
  game().log().Info("HandleRewardBasedVideoLeftApplication event received");
}

void AdManager::HandleRewardBasedVideoRewarded(const std::string& type, double amount) {
  // HandleRewardBasedVideoClosed reads this to tell a paid video from one closed early.
  AdMovieFullViewing = true;
  // Counted and saved before Rewarded, so a call registered for this type finds the new count.
  if (RewardType == kRewardAdRemoval) AdRemovalWatched();
  // What the scene registered for the reward: the map's for 1 to 5, the battle's heal for 6.
  Rewarded();
  game().log().Info("HandleRewardBasedVideoRewarded event received for {} {}", amount, type);
}

void AdManager::HandleRewardBasedVideoClosed() {
  // Cleared before the new request, or a load reported during that request would have its flag
  // wiped.
  AdMovieLoaded = false;
  RequestRewardBasedVideo();
  if (!AdMovieFullViewing) {
    if (MovieTxCanvas) MovieTxCanvas->SetActive(true);
  } else {
    // Reset for the next video; left set, it would hide the notice when that one is closed early.
    AdMovieFullViewing = false;
  }
}

void AdManager::AdRemovalWatched() {
  if (!SaveJsonScript) return;
  int32_t& ad = SaveJsonScript->SaveDataClassVer1.Ad;
  // Stops at the largest value: signed overflow is undefined, and a negative count would fall
  // below kAdsRemovedAt.
  if (ad < std::numeric_limits<int32_t>::max()) ++ad;
  SaveJsonScript->SaveVer1(SaveJsonScript->SaveDataClassVer1);
  // The tenth video takes the banner off at once; none is requested from now on.
  if (ad >= kAdsRemovedAt) DestroyBannerNow();
}

// ---- retries ----

void AdManager::Retry(const char* name, Routine (AdManager::*sequence)()) {
  // One sequence of a kind at a time: a failure while one waits joins it.
  if (IsRunning(name)) return;
  // Started under the name IsRunning looks up above; the two must match for the one-at-a-time rule
  // to hold.
  StartRoutine((this->*sequence)(), name);
}

// Each kind passes its own wait, so a banner that keeps failing does not slow the interstitial or
// the video.
Routine AdManager::ReConectBanner() {
  return ReConect(&ReBannerTime, &AdManager::RequestBanner);
}

Routine AdManager::ReConectInterstitial() {
  return ReConect(&ReInterstitialTime, &AdManager::RequestInterstitial);
}

Routine AdManager::ReConectVideo() {
  return ReConect(&ReRewardVideoTime, &AdManager::RequestRewardBasedVideo);
}

// wait points at a member, so its growth outlasts this routine: a request that fails after a 9
// second wait starts its next sequence at 27.
Routine AdManager::ReConect(float* wait, void (AdManager::*request)()) {
  // Network time, not game time: a paused game still reconnects.
  for (int count = 0;;) {
    *wait = std::min(*wait, kLongestRetryWait);
    // The cap is applied before waiting and the tripling after, so 243 becomes 729 and the next
    // round waits 600.
    co_await RealSeconds(*wait);
    *wait *= 3;
    // Without a network service the network counts as reachable, and the request follows the first
    // wait.
    if (!services().network || services().network->reachable) {
      (this->*request)();
      co_return;
    }
    // Starting from 1 second, eleven waits offline add up to 364 + 5 × 600 = 3364 seconds; then
    // the sequence ends without a request.
    if (++count >= kRetryWaits) co_return;
  }
}

}  // namespace mikiri
