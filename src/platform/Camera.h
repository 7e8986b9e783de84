#pragma once

#include "platform/Math.h"
#include "platform/Resources.h"
#include "platform/SceneObject.h"

namespace mikiri {

// Orthographic camera looking down -z at the world's x/y plane. Screen points are pixels
// of the game's screen, origin top-left, y down.
class Camera : public Component {
 public:
  float orthographicSize = 5;  // half the visible height, in world units
  Color background = Color::Rgb(0x202030);

  Vec2 WorldToScreenPoint(Vec3 world) const;
  Vec3 ScreenToWorldPoint(Vec2 screen) const;
  float PixelsPerUnit() const;
};

// A picture in the world, centred on its object.
class SpriteRenderer : public Component {
 public:
  Sprite sprite;
  Color color;
  Vec2 size{1, 1};  // world units before the object's scale
  bool flipX = false;
  int sortingOrder = 0;
};

}  // namespace mikiri
