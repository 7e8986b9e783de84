#pragma once

#include <map>
#include <string>

#include "platform/Ref.h"
#include "platform/SceneObject.h"
#include "platform/Ui.h"

namespace mikiri {

class Game;

// The hands and eyes the game's bots share: a tap of a named button with a finger of their
// own (through the real press and release), whether a named object is on screen, and
// reading a talk as a player would. Lookups are kept while their objects live.
class BotControls {
 public:
  BotControls(Game& game, int pointer) : game_(game), pointer_(pointer) {}

  bool Tap(const std::string& name);
  bool Shown(const std::string& name);
  // Taps the talk on: the master's prompt first, then the review request's close, else the
  // next line. False when no talk is up.
  bool ReadTalk();

 private:
  Game& game_;
  int pointer_;
  std::map<std::string, Ref<Button>> buttons_;
  std::map<std::string, Ref<SceneObject>> objects_;
};

}  // namespace mikiri
