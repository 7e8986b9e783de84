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

  // The area placed in the world; worked out once per step for the pair tests.
  struct World {
    bool circle;
    Vec2 c;
    Vec2 half;  // box
    float r;    // circle
  };
  World world() const;
  static bool Overlaps(const World& a, const World& b);

  bool Overlaps(const TriggerArea& other) const { return Overlaps(world(), other.world()); }
  bool Contains(Vec2 worldPoint) const { return Contains(world(), worldPoint); }
  static bool Contains(const World& area, Vec2 worldPoint);
  Vec2 center() const;  // world
  uint64_t id() const { return id_; }

 private:
  friend class Game;
  uint64_t id_ = 0;
};

}  // namespace mikiri
