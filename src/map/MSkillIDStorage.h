#pragma once

#include <cstdint>

#include "platform/Math.h"
#include "platform/SceneObject.h"

namespace mikiri {

class Image;
class MDisplay;

// One item of the loadout's lists: turns the touches on it into a description (a hold of more
// than a second) or a choice (a short tap that did not scroll the list).
class MSkillIDStorage : public Behaviour {
 public:
  static constexpr float kHoldSeconds = 1;

  Vec3 touchStartPos;  // screen pixels at the press
  Vec3 touchEndPos;    // and at the release
  bool Desc = false;   // the current press has shown the description
  int32_t id = 0;      // the item's SkillID
  Image* IconImage = nullptr;
  float i = 0;        // how long the item has been held
  bool push = false;  // the item is held

  void Start() override;
  void Update(float dt) override;

  // The icon of the entry on the child "Image": none for the empty entry 0.
  void ShowIcon();
  // The finger on the item goes down, and comes up.
  void PointerDown(Vec2 screen);
  void PointerUp(Vec2 screen);
  // The press turned into a scroll of the list: it is no longer a hold either.
  void ScrollStarted();

  // The item into the slot being changed (the first change flag set), or nothing.
  void SkillChange();
  void BuffChange();
  void SkillDescButton();

 private:
  MDisplay* Map() const;
};

}  // namespace mikiri
