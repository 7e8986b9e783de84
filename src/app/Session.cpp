#include "app/Session.h"

#include <nlohmann/json.hpp>

#include "app/AssetDir.h"
#include "app/BattleState.h"
#include "app/MapState.h"
#include "app/ScriptedPlayer.h"
#include "app/Settings.h"
#include "app/TitleState.h"
#include "scenes/Scenes.h"

namespace mikiri {

Session::Session(SessionOptions options)
    : ownStorage_(options.storage ? nullptr : std::make_unique<FileStorage>(options.dataDir)),
      storage_(options.storage ? options.storage : ownStorage_.get()),
      settings_(options.settings ? *options.settings
                                 : LoadSettings(storage_->Dir() + "/settings.json", log_)),
      game_(options.seed,
            Services{storage_, &log_, options.audio ? options.audio : &audio_, &network_, &urls_,
                     &settings_},
            options.assetDir.empty() ? FindAssetDir() : options.assetDir),
      driver_(game_) {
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
  AddTitleStateSection(driver_);
  AddGachaStateSection(driver_);
  if (options.screenshot) {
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
    if (it == c.end() || !it->is_number() || !(it->get<double>() >= 0) || it->get<double>() > most)
      return AutomationDriver::Error("\"seconds\" must be a number from 0 to " +
                                     std::to_string(driver_.maxSteps / 60));
    const int64_t steps = static_cast<int64_t>(it->get<double>() * 60 + 0.5);
    const std::string outcome = AutoPlay(game_, bot_, steps);
    return AutomationDriver::Json{
        {"ok", true}, {"step", game_.time().step()}, {"outcome", outcome}};
  });
  RegisterScenes(game_);
  game_.LoadSceneNow("Title");
}

}  // namespace mikiri
