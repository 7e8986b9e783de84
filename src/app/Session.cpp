/*
 * Builds one running game with its services, registers the automation commands that steer and
 * inspect it, and boots the title scene. A command reaches the driver as JSON, is checked in its
 * lambda and then acts on the game, the scripted player or the recorder, all members of the same
 * session. The lambdas hold this session's address, so it must stay where it was built.
 * StartRecording replaces a stopped recorder and begins the play; StopRecording stops the recorder
 * but keeps it, so its stopped state tells whether a recording is live.
 */
#include "app/Session.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <utility>

#include "ads/HouseAdverts.h"
#include "app/AdsState.h"
#include "app/AssetDir.h"
#include "app/BattleState.h"
#include "app/MapState.h"
#include "app/ScriptedPlayer.h"
#include "app/Settings.h"
#include "app/TitleState.h"
#include "scenes/Scenes.h"

namespace mikiri {

namespace {

// Can only switch offline on: without the option, an adsOffline of true from the settings still
// holds.
Settings Offline(Settings s, bool offline) {
  if (offline) s.adsOffline = true;
  return s;
}

// Null when adverts are not wanted; the game's Services and the ads command then get that null.
std::unique_ptr<LocalAds> MakeAds(bool wanted, const Settings& s, uint64_t seed) {
  if (!wanted) return nullptr;
  LocalAdsOptions o;
  o.fillRate = s.adsFillRate;
  o.loadSeconds = s.adsLoadSeconds;
  o.videoSeconds = s.adsVideoSeconds;
  o.seed = seed ^ 0xad5ad5ad5ad5ad5bull;  // its own stream: adverts never shift the game's draws
  return std::make_unique<LocalAds>(o, HouseAdverts(s.storePageUrl));
}

}  // namespace

// Members are built in the order Session.h declares them, and the initializers lean on it: log_
// and storage_ must exist before LoadSettings uses them, settings_ before MakeAds, and the
// services before game_ takes their addresses. A storage given by the caller wins over dataDir,
// and no FileStorage is made then.
Session::Session(SessionOptions options)
    : ownStorage_(options.storage ? nullptr : std::make_unique<FileStorage>(options.dataDir)),
      storage_(options.storage ? options.storage : ownStorage_.get()),
      settings_(Offline(options.settings ? *options.settings
                                         : LoadSettings(storage_->Dir() + "/settings.json", log_),
                        options.offline)),
      ads_(MakeAds(options.ads, settings_, options.seed)),
      game_(options.seed,
            Services{storage_, &log_, options.audio ? options.audio : &audio_, &network_, &urls_,
                     &settings_, ads_.get()},
            options.assetDir.empty() ? FindAssetDir() : options.assetDir),
      driver_(game_) {
  // Set before the title scene loads below, so the first scene already meets the chosen network
  // state.
  network_.reachable = !settings_.adsOffline;
  // ads_ is built ahead of game_, so the two can only be joined here.
  if (ads_) ads_->Attach(game_);
  if (ownStorage_ && !ownStorage_->DirError().empty())
    log_.Error("data directory {} is not usable: {}", ownStorage_->Dir(), ownStorage_->DirError());
  // Sound plays since the last call, for checking sound schedules.
  driver_.AddCommand("sounds", [this](const AutomationDriver::Json&) {
    AutomationDriver::Json list = AutomationDriver::Json::array();
    for (const SoundPlay& p : audio_.Take())
      if (!p.muted) list.push_back({{"name", p.source}, {"step", p.step}});
    return AutomationDriver::Json{{"ok", true}, {"sounds", std::move(list)}};
  });
  AddBattleStateSections(driver_);
  AddMapStateSection(driver_);
  AddAdsCommand(driver_, ads_.get(), network_);
  AddTitleStateSection(driver_);
  AddGachaStateSection(driver_);
  if (options.screenshot) {
    // The function is copied into the command because options is gone once the constructor
    // returns.
    driver_.AddCommand("screenshot", [this, shot = options.screenshot](const auto& c) {
      auto file = c.find("file");
      if (file == c.end() || !file->is_string() || file->template get<std::string>().empty())
        return AutomationDriver::Error("\"file\" must name a PNG file");
      std::string error;
      if (!shot(game_, file->template get<std::string>(), error))
        return AutomationDriver::Error("screenshot failed: " + error);
      return AutomationDriver::Json{{"ok", true}};
    });
  }
  // The scripted player plays for a while: until the clear panel shows or the time is up.
  driver_.AddCommand("autoplay", [this](const AutomationDriver::Json& c) {
    auto it = c.find("seconds");
    const double most = static_cast<double>(driver_.maxSteps) / 60;
    // Written as not (x >= 0) so that a NaN is refused too.
    if (it == c.end() || !it->is_number() || !(it->get<double>() >= 0) || it->get<double>() > most)
      return AutomationDriver::Error("\"seconds\" must be a number from 0 to " +
                                     std::to_string(driver_.maxSteps / 60));
    // Sixty steps a second, rounded to the nearest: 0.01 s gives 0.6 + 0.5 = 1.1, so 1 step.
    const int64_t steps = static_cast<int64_t>(it->get<double>() * 60 + 0.5);
    const std::string outcome = AutoPlay(game_, bot_, steps);
    return AutomationDriver::Json{
        {"ok", true}, {"step", game_.time().step()}, {"outcome", outcome}};
  });
  // A replay from here on: {"cmd":"record","file":F,"battle":S,"difficulty":D,"floor":N,
  // "seed":X} starts the battle (or "scene":"Map" the map) and records what follows;
  // {"cmd":"record","stop":true} ends it.
  driver_.AddCommand("record", [this](const AutomationDriver::Json& c) {
    using Json = AutomationDriver::Json;
    if (c.value("stop", false)) {
      if (!recording()) return AutomationDriver::Error("not recording");
      const RecordingEnd end = StopRecording();
      Json out{{"ok", true},
               {"file", end.file},
               {"steps", end.steps},
               {"inputs", end.inputs},
               {"digest", end.digest}};
      if (!end.error.empty()) out["error"] = end.error;
      return out;
    }
    auto file = c.find("file");
    if (file == c.end() || !file->is_string() || file->get<std::string>().empty())
      return AutomationDriver::Error(
          "\"file\" must name the replay to write (or \"stop\": true ends one)");
    // Reads an optional whole number; a missing key takes the fallback unchecked. Large unsigned
    // values are refused before the signed read, where 18446744073709551615 would turn into -1 and
    // pass as the tower's battle.
    const auto whole = [&](const char* key, int64_t least, int64_t most, int64_t fallback,
                           int64_t& out) {
      auto it = c.find(key);
      if (it == c.end()) {
        out = fallback;
        return true;
      }
      if (!it->is_number_integer() || (it->is_number_unsigned() && it->get<uint64_t>() > INT32_MAX))
        return false;
      out = it->get<int64_t>();
      return out >= least && out <= most;
    };
    uint64_t seed = game_.seed();
    if (auto it = c.find("seed"); it != c.end()) {
      // The parser keeps numbers from 0 up as unsigned, so a seed may use the full 64 bits;
      // fractions and negatives fail here.
      if (!it->is_number_integer() || (!it->is_number_unsigned() && it->get<int64_t>() < 0))
        return AutomationDriver::Error("\"seed\" must be a whole number from 0");
      seed = it->get<uint64_t>();
    }
    if (!c.contains("battle")) {
      if (c.value("scene", "") != "Map")
        return AutomationDriver::Error(
            "a recording starts the map (\"scene\": \"Map\") or a battle (\"battle\", "
            "\"difficulty\", \"floor\")");
      ReplayStart map;
      map.scene = "Map";
      if (std::string why = StartRecording(file->get<std::string>(), map, seed); !why.empty())
        return AutomationDriver::Error(why);
      return Json{{"ok", true}, {"file", recordingFile_}, {"step", game_.time().step()}};
    }
    int64_t stage = 0, difficulty = 1, floor = 0;
    if (!whole("battle", -2, 65, 0, stage) || !whole("difficulty", 1, 4, 1, difficulty))
      return AutomationDriver::Error("\"battle\" and \"difficulty\" must be whole numbers");
    // Without a floor key, battle -1 starts on floor 1 and the others on 0.
    if (!whole("floor", 0, INT32_MAX, stage == -1 ? 1 : 0, floor))
      return AutomationDriver::Error("\"floor\" must be a whole number from 0");
    const ReplayStart start{true, "Battle", static_cast<int>(stage), static_cast<int>(difficulty),
                            static_cast<int>(floor)};
    if (std::string why = StartRecording(file->get<std::string>(), start, seed); !why.empty())
      return AutomationDriver::Error(why);
    return Json{{"ok", true}, {"file", recordingFile_}, {"step", game_.time().step()}};
  });
  RegisterScenes(game_);
  game_.LoadSceneNow("Title");
}

// The start is checked before the file is opened, and the old recorder is dropped only once the
// new file is open, so a call refused by these checks leaves the last recording's state as it was.
std::string Session::StartRecording(const std::string& file, const ReplayStart& start,
                                    uint64_t seed) {
  if (recording()) return "already recording to " + recordingFile_;
  if (std::string why = CheckReplayStart(start); !why.empty()) return why;
  std::string error;
  auto sink = OpenReplayFile(file, error);
  if (!sink) return error;
  // Dropped first, since the assignment alone would build the new recorder while the old one still
  // lived.
  recorder_.reset();
  recorder_ = std::make_unique<ReplayRecorder>(game_, CaptureReplayHeader(game_, seed, start),
                                               std::move(sink));
  recordingFile_ = file;
  // Handed over before BeginPlay, so that a crash during the start is covered as well.
  ReplayRecorder::SaveOnCrash(recorder_.get());
  return BeginPlay(game_, seed, start);
}

Session::RecordingEnd Session::StopRecording() {
  RecordingEnd end;
  if (!recording()) return end;
  end.file = recordingFile_;
  end.steps = recorder_->steps();
  end.inputs = recorder_->events();
  end.digest = ReplayDigest(driver_, end.steps);
  recorder_->Stop();
  // Read after Stop, so a write that fails while closing is reported too.
  end.error = recorder_->sink().error();
  return end;
}

}  // namespace mikiri
