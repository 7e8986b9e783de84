/*
 * Makes the game's settings from the built-in values and an optional JSON file. LoadSettings
 * starts from DefaultSettings and lets each key that is present and valid replace one field, so a
 * bad key costs only itself, while an unreadable or malformed file costs the whole override. Bad
 * content goes to the log as a warning and the load still returns settings. A relative font path
 * is resolved last, against the settings file's folder.
 */
#include "app/Settings.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <utility>

#include "platform/Log.h"
#include "platform/Storage.h"

namespace mikiri {

Settings DefaultSettings() {
  Settings s;
  // Ids of the local ads service; a store build sets its account's ids in the settings file.
  s.adsAppId = "mikiri-local-app";
  s.bannerUnitId = "mikiri-local-banner";
  s.interstitialUnitId = "mikiri-local-interstitial";
  s.rewardedVideoUnitId = "mikiri-local-rewarded-video";
  s.privacyPolicyUrl = "https://mikiri.example/privacy-policy";
  s.storePageUrl = "https://mikiri.example/store";
  return s;
}

Settings LoadSettings(const std::string& file, Log& log) {
  Settings s = DefaultSettings();
  const ReadResult read = ReadRegularFile(file, kMaxSettingsBytes);
  if (read.status == ReadResult::Status::Missing) return s;
  if (read.status == ReadResult::Status::Error) {
    log.Warn("settings: cannot read {}: {}; using the built-in settings", file, read.error);
    return s;
  }
  // With exceptions off, broken JSON comes back as a discarded value, which the next test catches.
  nlohmann::json j = nlohmann::json::parse(read.bytes, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    log.Warn("settings: {} is not a JSON object; using the built-in settings", file);
    return s;
  }
  // Pairing each key with a pointer to its field lets one loop fill them all; another string
  // setting needs only its field and a row here.
  const std::pair<const char*, std::string Settings::*> keys[] = {
      {"adsAppId", &Settings::adsAppId},
      {"bannerUnitId", &Settings::bannerUnitId},
      {"interstitialUnitId", &Settings::interstitialUnitId},
      {"rewardedVideoUnitId", &Settings::rewardedVideoUnitId},
      {"privacyPolicyUrl", &Settings::privacyPolicyUrl},
      {"storePageUrl", &Settings::storePageUrl},
      {"fontFile", &Settings::fontFile},
  };
  for (auto& [key, field] : keys) {
    auto it = j.find(key);
    if (it == j.end()) continue;
    if (it->is_string())
      s.*field = it->get<std::string>();
    else
      log.Warn("settings: {} must be a string; kept the built-in value", key);
  }
  // The local ads service's knobs, each within its range.
  struct Number {
    const char* key;
    double Settings::*field;
    double low, high;
    bool lowIncluded;
  };
  const Number numbers[] = {
      {"adsFillRate", &Settings::adsFillRate, 0, 1, true},
      {"adsLoadSeconds", &Settings::adsLoadSeconds, 0, 3600, true},
      {"adsVideoSeconds", &Settings::adsVideoSeconds, 0, 3600, false},
  };
  for (const Number& n : numbers) {
    auto it = j.find(n.key);
    if (it == j.end()) continue;
    const bool number = it->is_number();
    // The 0 only fills in for a value of the wrong kind; the number test below keeps it from being
    // stored.
    const double v = number ? it->get<double>() : 0;
    // An adsVideoSeconds of 0 fails v > low and the old value stays, while an adsFillRate of 0
    // passes v >= low. The upper end is included for each row, so 3600 seconds is accepted.
    if (number && std::isfinite(v) && (n.lowIncluded ? v >= n.low : v > n.low) && v <= n.high)
      s.*n.field = v;
    else
      log.Warn("settings: {} must be a number from {} to {}{}; kept {}", n.key, n.low, n.high,
               n.lowIncluded ? "" : " (not 0)", s.*n.field);
  }
  if (auto it = j.find("adsOffline"); it != j.end()) {
    if (it->is_boolean())
      s.adsOffline = it->get<bool>();
    else
      log.Warn("settings: adsOffline must be true or false; kept {}", s.adsOffline);
  }
  // A font named from the settings' own folder.
  if (!s.fontFile.empty() && std::filesystem::path(s.fontFile).is_relative())
    s.fontFile = (std::filesystem::path(file).parent_path() / s.fontFile).string();
  return s;
}

}  // namespace mikiri
