#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/SceneObject.h"

namespace mikiri {

class Game;

// A key presses an on-screen button of the scene, found by name, as a finger would: the
// button stays held while the key is (the guard). The first button named that takes the
// press gets it, so one key can serve the button that happens to be shown. Keys are named
// as SDL names them ("Left", "Z", "Space", "1", "Return", "Keypad Enter").
struct KeyBinding {
  std::string key;
  std::vector<std::string> buttons;
};

// A scene's keys: its builder puts the table on an object of the scene. Every table on an
// active object applies, in hierarchy order, so a scene that is not loaded binds nothing.
class KeyBindings : public Component {
 public:
  std::vector<KeyBinding> rows;
};

// The keys held down now, each pressing with a pointer id of its own above any finger's.
// The window's backend keeps one and hands it the keys as they go down (not the repeats)
// and up.
class KeyPresses {
 public:
  static constexpr int kPointerBase = 1000;

  // Returns whether a button took the press.
  bool Press(Game& game, std::string_view key);
  void Release(Game& game, std::string_view key);

 private:
  std::map<std::string, int, std::less<>> held_;  // key -> pointer id
};

}  // namespace mikiri
