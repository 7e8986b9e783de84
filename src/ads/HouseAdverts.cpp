#include "ads/HouseAdverts.h"

namespace mikiri {

std::vector<AdCreative> HouseAdverts(const std::string& storePageUrl) {
  return {
      {"Ads/TowerBanner", "Ads/Tower", "無限の塔\nどこまで登れるか試せ！",
       "無限の塔　どこまで登れるか、腕を試せ！", storePageUrl},
      {"Ads/GachaBanner", "Ads/Gacha", "師匠のガチャで\n新しいスキルを手に入れよう",
       "師匠のガチャで　新しいスキルとフロアバフを手に入れよう", storePageUrl},
      {"Ads/AreasBanner", "Ads/Areas", "草原から闇の地まで\n六つのエリアを制覇せよ",
       "草原から闇の地まで　六つのエリアを制覇せよ", storePageUrl},
  };
}

}  // namespace mikiri
