#pragma once

#include <cstdint>

#include "platform/Math.h"
#include "platform/SceneObject.h"

namespace mikiri {

// An area that reports touches with other areas: enter on the first step of a touch, stay on
// each later step while it lasts, exit when it ends. Boxes are axis-aligned.
class TriggerArea : public Component {
 public:
  enum class Shape { Box, Circle };
  Shape shape = Shape::Box;
  Vec2 size{1, 1};      // box, world units before the object's scale
  float radius = 0.5f;  // circle
  Vec2 offset;

  bool Overlaps(const TriggerArea& other) const;
  bool Contains(Vec2 worldPoint) const;
  Vec2 center() const;  // world
  uint64_t id() const { return id_; }

 private:
  friend class Game;
  uint64_t id_ = 0;
};

}  // namespace mikiri
