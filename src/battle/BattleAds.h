#pragma once

#include <cstdint>

#include "platform/SceneObject.h"

namespace mikiri {

// What a battle asks of the ad manager on the persistent object (tag "data"). The ad manager
// derives from this class, so the battle finds it with GetComponent<BattleAds>() and needs
// nothing else of it. When the persistent object carries none, the battle shows no banner and
// no video, and every exit leaves at once.
class BattleAds : public Behaviour {
 public:
  bool AdMovieLoaded = false;    // a rewarded video can be shown now
  int32_t InterstitialType = 0;  // exit to run when the interstitial closes: 1 map, 2 again, 3 next
  int32_t RewardType = 0;        // reward of the next completed video; 6 heals in battle

  virtual void RequestBanner() = 0;
  virtual void BannerDestroy() = 0;
  // Shows the interstitial if one is loaded and answers whether it is now showing. Only then
  // does its close run the battle's exit of InterstitialType (BOperation::BMapSceneChange,
  // BCombatAgain or NextStory on the object tagged "BattleOperation"); on false the battle
  // runs the exit itself.
  virtual bool InterstitialShow() = 0;
  // Plays the loaded rewarded video; when it is watched to the end the ad manager pays
  // RewardType (6: BOperation::MovieHeal).
  virtual void AdMoviePlay() = 0;
};

}  // namespace mikiri
