#pragma once

#include <string>
#include <vector>

namespace mikiri {

class Storage;
class Log;
class AudioDevice;

// Network reachability, a setting (online unless told otherwise).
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
};

// What a game reaches outside itself. Owned by whoever made the game.
struct Services {
  Storage* storage = nullptr;
  Log* log = nullptr;
  AudioDevice* audio = nullptr;
  Network* network = nullptr;
  UrlOpener* urls = nullptr;
  const Settings* settings = nullptr;
};

}  // namespace mikiri
