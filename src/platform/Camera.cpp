/*
 * Converts between world units and screen pixels around the camera's position, flipping y because
 * screen y grows downwards.
 */
#include "platform/Camera.h"

#include "platform/Game.h"

namespace mikiri {

float Camera::PixelsPerUnit() const {
  // A viewport 720 pixels high with orthographicSize 5 gives 720 / 10 = 72.
  return game().viewport().h / (2 * orthographicSize);
}

Vec2 Camera::WorldToScreenPoint(Vec3 world) const {
  const auto vp = game().viewport();
  const Vec3 c = object().position();
  const float ppu = PixelsPerUnit();
  return {vp.x + vp.w / 2 + (world.x - c.x) * ppu, vp.y + vp.h / 2 - (world.y - c.y) * ppu};
}

Vec3 Camera::ScreenToWorldPoint(Vec2 s) const {
  const auto vp = game().viewport();
  const Vec3 c = object().position();
  const float ppu = PixelsPerUnit();
  return {c.x + (s.x - vp.x - vp.w / 2) / ppu, c.y - (s.y - vp.y - vp.h / 2) / ppu, 0};
}

}  // namespace mikiri
