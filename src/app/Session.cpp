#include "app/Session.h"

#include "app/Settings.h"
#include "scenes/Scenes.h"

namespace mikiri {

Session::Session(SessionOptions options)
    : storage_(options.dataDir),
      settings_(options.settings ? *options.settings
                                 : LoadSettings(storage_.Dir() + "/settings.json", log_)),
      game_(options.seed, Services{&storage_, &log_, &audio_, &network_, &urls_, &settings_},
            options.assetDir),
      driver_(game_) {
  if (!storage_.DirError().empty())
    log_.Error("data directory {} is not usable: {}", storage_.Dir(), storage_.DirError());
  // Sound plays since the last call, for checking sound schedules.
  driver_.AddCommand("sounds", [this](const AutomationDriver::Json&) {
    AutomationDriver::Json list = AutomationDriver::Json::array();
    for (const SoundPlay& p : audio_.Take())
      if (!p.muted) list.push_back({{"name", p.source}, {"step", p.step}});
    return AutomationDriver::Json{{"ok", true}, {"sounds", std::move(list)}};
  });
  RegisterScenes(game_);
  game_.LoadSceneNow("Title");
}

}  // namespace mikiri
