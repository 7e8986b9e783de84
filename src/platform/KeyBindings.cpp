#include "platform/KeyBindings.h"

#include "platform/Game.h"
#include "platform/Ui.h"

namespace mikiri {

namespace {

// The button of a named object: on it, or on the nearest object above it.
Button* ButtonNamed(Game& game, std::string_view name) {
  for (SceneObject* o = game.Find(name); o; o = o->parent())
    if (auto* b = o->GetComponent<Button>()) return b;
  return nullptr;
}

// The smallest pointer id from the base that no held key uses.
int FreePointer(const std::map<std::string, int, std::less<>>& held) {
  for (int id = KeyPresses::kPointerBase;; ++id) {
    bool used = false;
    for (auto& [key, pointer] : held) used = used || pointer == id;
    if (!used) return id;
  }
}

}  // namespace

bool KeyPresses::Press(Game& game, std::string_view key) {
  if (held_.count(key)) return false;  // already down
  std::vector<const KeyBinding*> rows;
  game.ForEachObject([&](SceneObject& o) {
    if (!o.activeInHierarchy()) return;
    if (auto* table = o.GetComponent<KeyBindings>(); table && table->enabled)
      for (const KeyBinding& row : table->rows)
        if (row.key == key) rows.push_back(&row);
  });
  const int pointer = FreePointer(held_);
  for (const KeyBinding* row : rows)
    for (const std::string& name : row->buttons) {
      Button* b = ButtonNamed(game, name);
      if (b && game.PressButton(*b, pointer)) {
        held_.emplace(std::string(key), pointer);
        return true;
      }
    }
  return false;
}

void KeyPresses::Release(Game& game, std::string_view key) {
  auto it = held_.find(key);
  if (it == held_.end()) return;
  const int pointer = it->second;
  held_.erase(it);
  game.ReleaseButton(pointer);
}

}  // namespace mikiri
