#include "ads/HouseAdverts.h"

#include "ads/OpenUrl.h"

namespace mikiri {

std::vector<AdCreative> HouseAdverts(const std::string& storePageUrl) {
  // The link comes from the settings: only a web address may leave the game.
  const std::string link = OpenUrl::IsWebAddress(storePageUrl) ? storePageUrl : std::string();
  return {
      {"Ads/TowerBanner", "Ads/Tower", "無限の塔\nどこまで登れるか試せ！",
       "無限の塔　どこまで登れるか、腕を試せ！", link},
      {"Ads/GachaBanner", "Ads/Gacha", "師匠のガチャで\n新しいスキルを手に入れよう",
       "師匠のガチャで　新しいスキルとフロアバフを手に入れよう", link},
      {"Ads/AreasBanner", "Ads/Areas", "草原から闇の地まで\n六つのエリアを制覇せよ",
       "草原から闇の地まで　六つのエリアを制覇せよ", link},
  };
}

}  // namespace mikiri
