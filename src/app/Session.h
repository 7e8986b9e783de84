#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/Automation.h"
#include "app/ScriptedPlayer.h"
#include "platform/Audio.h"
#include "platform/Game.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/Storage.h"

namespace mikiri {

struct SessionOptions {
  std::string dataDir;  // of the saves and the settings, unless `storage` is given
  uint64_t seed = 1;
  // The asset tree (art and sounds); empty: found at run time (FindAssetDir).
  std::string assetDir{};
  // Read from "settings.json" in the data directory when empty.
  std::optional<Settings> settings{};
  // The sound device; empty: record plays only (headless).
  AudioDevice* audio = nullptr;
  // Where the saves live, owned by the caller (a browser's, say); empty: the files of
  // dataDir. The settings are read from its directory.
  Storage* storage = nullptr;
  // Saves the current frame as a PNG (the native renderer provides it); empty: no
  // "screenshot" command.
  std::function<bool(Game&, const std::string& file, std::string& error)> screenshot{};
};

// One game with its services, booted into the title scene. The program, the tests and the
// benchmarks all start the game this way.
class Session {
 public:
  explicit Session(SessionOptions options);

  Game& game() { return game_; }
  Log& log() { return log_; }
  RecordingAudio& audio() { return audio_; }
  Storage& storage() { return *storage_; }
  UrlOpener& urls() { return urls_; }
  Network& network() { return network_; }
  const Settings& settings() const { return settings_; }
  AutomationDriver& driver() { return driver_; }

 private:
  Log log_;
  std::unique_ptr<FileStorage> ownStorage_;
  Storage* storage_;
  RecordingAudio audio_;
  Network network_;
  UrlOpener urls_;
  Settings settings_;
  Game game_;
  AutomationDriver driver_;
  ScriptedPlayer bot_{game_};
};

}  // namespace mikiri
