/*
 * Adds an "ads" command to the automation driver, which can switch the simulated network, close
 * the advert on screen, and then reports on the advert state. The report joins two views: what the
 * local service is doing, and the flags, handles and retry waits the ad manager keeps. Both are
 * read after the requested changes, so one command can act and show the result.
 */
#include "app/AdsState.h"

#include <nlohmann/json.hpp>

#include "ads/AdManager.h"
#include "app/Automation.h"
#include "platform/Game.h"
#include "platform/LocalAds.h"

namespace mikiri {

namespace {

using Json = AutomationDriver::Json;

Json Report(Game& game, const LocalAds& ads, const Network& network) {
  const LocalAds::Status s = ads.status();
  Json out{{"ok", true},
           {"network", {{"reachable", network.reachable}}},
           {"service",
            {{"initialized", s.initialized},
             {"appId", s.appId},
             {"fillRate", ads.options().fillRate},
             {"loadSeconds", ads.options().loadSeconds},
             {"videoSeconds", ads.options().videoSeconds},
             {"loads", s.loads},
             {"fills", s.fills},
             {"failures", s.failures}}},
           {"banner", {{"state", LocalAds::Name(s.banner)}, {"shown", s.bannerShown}}},
           {"interstitial",
            {{"state", LocalAds::Name(s.interstitial)},
             {"shown", s.interstitialShown},
             {"closeButton", s.interstitialCloseShown}}},
           {"video",
            {{"state", LocalAds::Name(s.video)},
             {"shown", s.videoShown},
             {"secondsLeft", s.videoSecondsLeft},
             {"rewarded", s.videoRewarded}}}};
  // The "manager" part is left out when no object carries the tag or it has no AdManager, so a
  // reader must allow for its absence.
  SceneObject* data = game.FindWithTag("data");
  if (auto* m = data ? data->GetComponent<AdManager>() : nullptr) {
    out["manager"] = {{"AdMovieLoaded", m->AdMovieLoaded},
                      {"AdMovieFullViewing", m->AdMovieFullViewing},
                      {"InterstitialType", m->InterstitialType},
                      {"RewardType", m->RewardType},
                      {"adsRemoved", m->AdsRemoved()},
                      {"banner", m->bannerView != 0},
                      {"interstitial", m->interstitial != 0},
                      {"notice", m->MovieTxCanvas && m->MovieTxCanvas->activeSelf()},
                      {"ReBannerTime", m->ReBannerTime},
                      {"ReInterstitialTime", m->ReInterstitialTime},
                      {"ReRewardVideoTime", m->ReRewardVideoTime}};
  }
  return out;
}

}  // namespace

// The handler keeps the driver and network by reference and ads as a plain pointer, so all three
// must live as long as the command can be called. A null ads is allowed and answers with an error.
void AddAdsCommand(AutomationDriver& driver, LocalAds* ads, Network& network) {
  driver.AddCommand("ads", [&driver, ads, &network](const Json& c) {
    if (!ads) return AutomationDriver::Error("this game runs without an ads service");
    // Handled before "close", so a command with both closes the advert with the network already
    // switched.
    if (auto it = c.find("offline"); it != c.end()) {
      if (!it->is_boolean()) return AutomationDriver::Error("\"offline\" must be true or false");
      network.reachable = !it->get<bool>();
    }
    if (auto it = c.find("close"); it != c.end()) {
      if (!it->is_boolean()) return AutomationDriver::Error("\"close\" must be true or false");
      if (it->get<bool>()) {
        const LocalAds::Status s = ads->status();
        // A video takes precedence when both are shown.
        const char* button = s.videoShown          ? "AdVideoCloseButton"
                             : s.interstitialShown ? "AdInterstitialCloseButton"
                                                   : nullptr;
        if (!button) return AutomationDriver::Error("no advert is on the screen");
        // Closes through the driver's own tap command and not by calling the service, so the
        // button has to be tappable at that moment. If it is not, the tap's own error becomes the
        // answer.
        Json tapped = driver.Handle(Json{{"cmd", "tap"}, {"name", button}});
        if (!tapped.value("ok", false)) return tapped;
      }
    }
    return Report(driver.game(), *ads, network);
  });
}

}  // namespace mikiri
