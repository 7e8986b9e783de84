/*
 * Taps buttons and checks visibility by object name for the bots, remembering each object found so
 * that later calls skip the search.
 */
#include "app/BotControls.h"

#include "platform/Game.h"

namespace mikiri {

bool BotControls::Tap(const std::string& name) {
  Ref<Button>& cached = buttons_[name];
  // A name that was not found, or whose object is gone, is searched for again on the next call.
  if (!cached) {
    SceneObject* o = game_.Find(name);
    cached = o ? o->GetComponent<Button>() : nullptr;
  }
  Button* button = cached;
  if (!button || !game_.PressButton(*button, pointer_)) return false;
  game_.ReleaseButton(pointer_);
  return true;
}

bool BotControls::Shown(const std::string& name) {
  Ref<SceneObject>& cached = objects_[name];
  if (!cached) cached = game_.Find(name, true);
  return cached && cached->activeInHierarchy();
}

bool BotControls::ReadTalk() {
  if (!Shown("BTalkingPanel")) return false;
  if (Shown("BTalkingRight"))
    Tap("BTalkingRight");
  else if (Shown("ReviwCanvas"))
    Tap("TalkEndButton");
  else
    Tap("BTalkingPanel");
  return true;
}

}  // namespace mikiri
