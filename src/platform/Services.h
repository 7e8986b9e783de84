#pragma once

#include <string>
#include <vector>

namespace mikiri {

class Storage;
class Log;
class AudioDevice;
class AdsService;

// Network reachability: online unless told otherwise (the settings' "adsOffline", the
// command line's --offline); the ads service and the ad manager's retries ask it.
class Network {
 public:
  bool reachable = true;
};

// Hands an address to the system browser or store. Headless it only records.
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  virtual void Open(const std::string& url) { opened.push_back(url); }
  std::vector<std::string> opened;
};

// What is left to the installation: the ads account's ids, the two outbound addresses and a
// font.
// The defaults live in the app (src/app/Settings.cpp); a settings file may override them.
struct Settings {
  std::string adsAppId;
  std::string bannerUnitId;
  std::string interstitialUnitId;
  std::string rewardedVideoUnitId;
  std::string privacyPolicyUrl;
  std::string storePageUrl;
  // A font file for the texts, tried before the game's own and the system's; empty: none.
  std::string fontFile;
  // The local ads service (platform/LocalAds.h): the share of requests that get an advert
  // (0 to 1), how long a load takes, how long a rewarded video runs, and whether the
  // network is unreachable from the start.
  double adsFillRate = 1;
  double adsLoadSeconds = 2;
  double adsVideoSeconds = 15;
  bool adsOffline = false;
};

// What a game reaches outside itself. Owned by whoever made the game.
struct Services {
  Storage* storage = nullptr;
  Log* log = nullptr;
  AudioDevice* audio = nullptr;
  Network* network = nullptr;
  UrlOpener* urls = nullptr;
  const Settings* settings = nullptr;
  AdsService* ads = nullptr;  // none: no adverts and no videos
};

}  // namespace mikiri
