/*
 * Places trigger areas in the world and tests them against points and each other. world() folds
 * position, offset and scale into one plain shape, and the static tests work on such shapes alone,
 * so one placement can serve many pairs. Shapes that just meet at an edge count as touching.
 */
#include "platform/Contacts.h"

#include <algorithm>
#include <cmath>

namespace mikiri {

namespace {
using WShape = TriggerArea::World;

bool BoxCircle(const WShape& box, const WShape& circle) {
  // How far the centre lies beyond the box, zero within its span: 3 away from a half width of 2
  // leaves 1.
  const float dx = std::max(std::fabs(circle.c.x - box.c.x) - box.half.x, 0.f);
  const float dy = std::max(std::fabs(circle.c.y - box.c.y) - box.half.y, 0.f);
  return dx * dx + dy * dy <= circle.r * circle.r;
}
}  // namespace

TriggerArea::World TriggerArea::world() const {
  const Vec3 s = object().lossyScale();
  const Vec3 p = object().position();
  World out;
  out.circle = shape == Shape::Circle;
  out.c = {p.x + offset.x * s.x, p.y + offset.y * s.y};
  out.half = {std::fabs(size.x * s.x) / 2, std::fabs(size.y * s.y) / 2};
  out.r = radius * std::max(std::fabs(s.x), std::fabs(s.y));
  return out;
}

Vec2 TriggerArea::center() const {
  return world().c;
}

bool TriggerArea::Overlaps(const World& a, const World& b) {
  if (a.circle && b.circle) {
    const float dx = a.c.x - b.c.x, dy = a.c.y - b.c.y, r = a.r + b.r;
    return dx * dx + dy * dy <= r * r;
  }
  if (a.circle) return BoxCircle(b, a);
  if (b.circle) return BoxCircle(a, b);
  return std::fabs(a.c.x - b.c.x) <= a.half.x + b.half.x &&
         std::fabs(a.c.y - b.c.y) <= a.half.y + b.half.y;
}

bool TriggerArea::Contains(const World& a, Vec2 p) {
  if (a.circle) {
    const float dx = p.x - a.c.x, dy = p.y - a.c.y;
    return dx * dx + dy * dy <= a.r * a.r;
  }
  return std::fabs(p.x - a.c.x) <= a.half.x && std::fabs(p.y - a.c.y) <= a.half.y;
}

}  // namespace mikiri
