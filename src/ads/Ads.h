#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "platform/Ref.h"
#include "platform/SceneObject.h"

namespace mikiri {

// What the scenes ask of the ad manager, and the calls it makes back. The ad manager on the
// persistent object (tag "data") derives from this class, so a scene finds it with
// GetComponent<Ads>(). The ad manager knows no scene: the scenes register what an advert's
// end should do, by the same type numbers the save and the buttons use, and the ad manager
// runs whatever is registered. With no ad manager on the persistent object, a scene shows
// no banner and no video, and every exit leaves at once.
class Ads : public Behaviour {
 public:
  // Interstitial types: the battle's exit to run when the advert closes.
  static constexpr int32_t kExitToMap = 1;
  static constexpr int32_t kExitFightAgain = 2;
  static constexpr int32_t kExitNextFloor = 3;
  // Reward types: 1 to 5 the map's, 6 the battle's heal.
  static constexpr int32_t kRewardExp = 1;        // experience to the next level
  static constexpr int32_t kRewardDaia = 2;       // 3 daia
  static constexpr int32_t kRewardAdRemoval = 3;  // one more advert-removal video watched
  static constexpr int32_t kRewardExpBoost = 4;   // double experience in the next battle
  static constexpr int32_t kRewardGoldBoost = 5;  // double gold in the next battle
  static constexpr int32_t kRewardHeal = 6;

  bool AdMovieLoaded = false;    // a rewarded video is loaded and can be shown now
  int32_t InterstitialType = 0;  // the exit the next interstitial's close runs
  int32_t RewardType = 0;        // the reward the next completed video pays

  using Call = std::function<void()>;
  // What the close of an interstitial of this type runs, and what a video completed for this
  // reward type pays. A second registration of a type replaces the first; a registration
  // lapses when its owner is destroyed, so a scene that has gone is never called.
  void OnInterstitialClosed(int32_t type, Behaviour& owner, Call call);
  void OnRewarded(int32_t type, Behaviour& owner, Call call);

  // For the ad manager: the advert closed, or the video paid. Runs the call registered for
  // InterstitialType, or for RewardType; false when there is none (nothing runs).
  bool InterstitialClosed();
  bool Rewarded();

  virtual void RequestBanner() = 0;
  virtual void BannerDestroy() = 0;
  // Shows the interstitial if one is loaded and answers whether it is now showing. Only then
  // will its close run the exit of InterstitialType; on false the scene leaves by itself.
  virtual bool InterstitialShow() = 0;
  // Plays the loaded rewarded video; watched to the end, it pays RewardType.
  virtual void AdMoviePlay() = 0;

 private:
  struct Registered {
    Ref<Behaviour> owner;
    Call call;
  };
  static bool Run(const std::map<int32_t, Registered>& calls, int32_t type);

  std::map<int32_t, Registered> closed_;
  std::map<int32_t, Registered> rewards_;
};

}  // namespace mikiri
