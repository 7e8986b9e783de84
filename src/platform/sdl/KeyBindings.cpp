/*
 * Turns key names into button presses and releases; both look up the same table row, whose index
 * makes the pointer id, so a release carries the id its press used.
 */
#include "platform/sdl/KeyBindings.h"

#include <iterator>

#include "platform/Game.h"
#include "platform/Ui.h"

namespace mikiri {

namespace {

int Row(std::string_view key) {
  for (size_t i = 0; i < std::size(kKeyBindings); ++i)
    if (kKeyBindings[i].key == key) return static_cast<int>(i);
  return -1;
}

// The button of a named object: on it, or on the nearest object above it.
Button* ButtonNamed(Game& game, std::string_view name) {
  // An unknown name starts the walk at null and gives no button.
  for (SceneObject* o = game.Find(name); o; o = o->parent())
    if (auto* b = o->GetComponent<Button>()) return b;
  return nullptr;
}

}  // namespace

bool PressBoundKey(Game& game, std::string_view key) {
  const int row = Row(key);
  if (row < 0) return false;
  for (std::string_view name : kKeyBindings[row].buttons) {
    // A row naming one button leaves the second name empty.
    if (name.empty()) continue;
    Button* b = ButtonNamed(game, name);
    // "Right", row 1, presses as pointer 1001; a refusal moves on to the next name.
    if (b && game.PressButton(*b, kKeyPointerBase + row)) return true;
  }
  return false;
}

void ReleaseBoundKey(Game& game, std::string_view key) {
  const int row = Row(key);
  if (row >= 0) game.ReleaseButton(kKeyPointerBase + row);
}

}  // namespace mikiri
