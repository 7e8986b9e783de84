#include "ads/Ads.h"

#include <utility>

namespace mikiri {

void Ads::OnInterstitialClosed(int32_t type, Behaviour& owner, Call call) {
  closed_[type] = {&owner, std::move(call)};
}

void Ads::OnRewarded(int32_t type, Behaviour& owner, Call call) {
  rewards_[type] = {&owner, std::move(call)};
}

bool Ads::Run(const std::map<int32_t, Registered>& calls, int32_t type) {
  auto it = calls.find(type);
  if (it == calls.end() || !it->second.owner || !it->second.call) return false;
  // A copy: the call may leave the scene, and its owner's next set-up registers again.
  const Call call = it->second.call;
  call();
  return true;
}

bool Ads::InterstitialClosed() {
  return Run(closed_, InterstitialType);
}

bool Ads::Rewarded() {
  return Run(rewards_, RewardType);
}

}  // namespace mikiri
