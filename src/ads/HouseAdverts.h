#pragma once

#include <string>
#include <vector>

#include "platform/LocalAds.h"

namespace mikiri {

// The game's own adverts, which the local ads service serves: the tower, the gacha and the
// six areas, each a banner picture, a full-screen picture and its line. A tap on the video
// leads to the game's store page, when that is a web address.
std::vector<AdCreative> HouseAdverts(const std::string& storePageUrl);

}  // namespace mikiri
