#pragma once

#include <cstddef>
#include <string>

#include "platform/Services.h"

namespace mikiri {

class Log;

// The built-in values of the settings.
Settings DefaultSettings();

// The defaults, overridden by the string keys of an optional JSON object in `file`
// ("adsAppId", "bannerUnitId", "interstitialUnitId", "rewardedVideoUnitId",
// "privacyPolicyUrl", "storePageUrl", "fontFile": a font file, taken from the settings' own
// folder when relative), the local ads service's numbers ("adsFillRate" 0 to 1,
// "adsLoadSeconds" 0 to 3600, "adsVideoSeconds" above 0 up to 3600) and "adsOffline" (true or
// false). A missing file is normal; anything but a regular file of at most kMaxSettingsBytes,
// or a file that is not such an object, is logged and changes nothing, and so does a key of
// the wrong kind or out of its range.
inline constexpr size_t kMaxSettingsBytes = size_t{1} << 20;
Settings LoadSettings(const std::string& file, Log& log);

}  // namespace mikiri
