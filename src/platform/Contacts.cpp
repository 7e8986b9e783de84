#include "platform/Contacts.h"

#include <algorithm>
#include <cmath>

namespace mikiri {

namespace {
struct WShape {
  bool circle;
  Vec2 c;
  Vec2 half;  // box
  float r;    // circle
};

WShape WorldShape(const TriggerArea& a) {
  const Vec3 s = a.object().lossyScale();
  const Vec3 p = a.object().position();
  WShape out;
  out.circle = a.shape == TriggerArea::Shape::Circle;
  out.c = {p.x + a.offset.x * s.x, p.y + a.offset.y * s.y};
  out.half = {std::fabs(a.size.x * s.x) / 2, std::fabs(a.size.y * s.y) / 2};
  out.r = a.radius * std::max(std::fabs(s.x), std::fabs(s.y));
  return out;
}

bool BoxCircle(const WShape& box, const WShape& circle) {
  const float dx = std::max(std::fabs(circle.c.x - box.c.x) - box.half.x, 0.f);
  const float dy = std::max(std::fabs(circle.c.y - box.c.y) - box.half.y, 0.f);
  return dx * dx + dy * dy <= circle.r * circle.r;
}
}  // namespace

Vec2 TriggerArea::center() const {
  return WorldShape(*this).c;
}

bool TriggerArea::Overlaps(const TriggerArea& other) const {
  const WShape a = WorldShape(*this), b = WorldShape(other);
  if (a.circle && b.circle) {
    const float dx = a.c.x - b.c.x, dy = a.c.y - b.c.y, r = a.r + b.r;
    return dx * dx + dy * dy <= r * r;
  }
  if (a.circle) return BoxCircle(b, a);
  if (b.circle) return BoxCircle(a, b);
  return std::fabs(a.c.x - b.c.x) <= a.half.x + b.half.x &&
         std::fabs(a.c.y - b.c.y) <= a.half.y + b.half.y;
}

bool TriggerArea::Contains(Vec2 p) const {
  const WShape a = WorldShape(*this);
  if (a.circle) {
    const float dx = p.x - a.c.x, dy = p.y - a.c.y;
    return dx * dx + dy * dy <= a.r * a.r;
  }
  return std::fabs(p.x - a.c.x) <= a.half.x && std::fabs(p.y - a.c.y) <= a.half.y;
}

}  // namespace mikiri
