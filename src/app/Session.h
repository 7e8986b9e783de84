#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/Automation.h"
#include "app/Replay.h"
#include "app/ScriptedPlayer.h"
#include "platform/Audio.h"
#include "platform/Game.h"
#include "platform/LocalAds.h"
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
  // The local ads service (banner, interstitials, rewarded videos, the ad manager on the
  // persistent object); off, the game has no adverts and no videos, and every battle exit
  // leaves at once.
  bool ads = false;
  // The network unreachable from the start, whatever the settings say (--offline).
  bool offline = false;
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
  LocalAds* ads() { return ads_.get(); }  // none when the session was made without adverts
  AutomationDriver& driver() { return driver_; }

  // Recording a replay to a file (--record, the automation's "record"), one at a time: the
  // header now, then its start (BeginPlay), then every input until
  // StopRecording. Empty on success, else why not (nothing was started).
  std::string StartRecording(const std::string& file, const ReplayStart& start, uint64_t seed);
  bool recording() const { return recorder_ && !recorder_->stopped(); }
  struct RecordingEnd {
    std::string file;
    uint64_t steps = 0;
    size_t inputs = 0;
    std::string digest;  // of the state it ends in
    std::string error;   // a write that failed: the file is cut short there
  };
  // Ends the recording under way (none: an empty end).
  RecordingEnd StopRecording();

 private:
  Log log_;
  std::unique_ptr<FileStorage> ownStorage_;
  Storage* storage_;
  RecordingAudio audio_;
  Network network_;
  UrlOpener urls_;
  Settings settings_;
  std::unique_ptr<LocalAds> ads_;  // outlives the game, whose objects it draws on
  Game game_;
  AutomationDriver driver_;
  ScriptedPlayer bot_{game_};
  std::unique_ptr<ReplayRecorder> recorder_;
  std::string recordingFile_;
};

}  // namespace mikiri
