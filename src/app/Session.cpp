#include "app/Session.h"

#include "scenes/Scenes.h"

namespace mikiri {

Session::Session(SessionOptions options)
    : storage_(options.dataDir),
      game_(options.seed, Services{&storage_, &log_, &audio_, &network_, &urls_}, options.assetDir),
      driver_(game_) {
  if (!storage_.DirError().empty())
    log_.Error("data directory {} is not usable: {}", storage_.Dir(), storage_.DirError());
  RegisterScenes(game_);
  game_.LoadSceneNow("Title");
}

}  // namespace mikiri
