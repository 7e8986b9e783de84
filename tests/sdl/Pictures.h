#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "platform/SceneObject.h"
#include "platform/Ui.h"
#include "platform/sdl/Screenshot.h"

namespace mikiri::test {

// A rectangle of screen pixels.
struct Box {
  int x0, y0, x1, y1;
};

// The screen pixels a UI object covers.
inline Box ScreenBox(const SceneObject& o) {
  auto* rt = o.GetComponent<RectTransform>();
  const Rect r = rt->rect();
  const Canvas* c = rt->canvas();
  const Vec2 a = c->CanvasToScreen({r.x, r.y}), b = c->CanvasToScreen({r.x + r.w, r.y + r.h});
  return {static_cast<int>(std::min(a.x, b.x)), static_cast<int>(std::min(a.y, b.y)),
          static_cast<int>(std::max(a.x, b.x)), static_cast<int>(std::max(a.y, b.y))};
}

// Share of the box's pixels that differ between two pictures, by more than `levels` of red,
// green and blue together.
inline double Changed(const Picture& a, const Picture& b, Box box, int levels = 60) {
  int changed = 0, all = 0;
  for (int y = std::max(box.y0, 0); y < std::min(box.y1, a.h); ++y)
    for (int x = std::max(box.x0, 0); x < std::min(box.x1, a.w); ++x) {
      const auto p = a.at(x, y), q = b.at(x, y);
      changed += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > levels;
      ++all;
    }
  return all ? static_cast<double>(changed) / all : 0;
}

// The frame as the renderer draws it now.
inline Picture Shot(OffscreenRenderer& renderer) {
  Picture p;
  std::string error;
  EXPECT_TRUE(renderer.Render(p, error)) << error;
  return p;
}

// How much of the box changes when the object is hidden.
inline double Shows(OffscreenRenderer& renderer, SceneObject& o, Box box, int levels = 60) {
  const Picture with = Shot(renderer);
  const bool was = o.activeSelf();
  o.SetActive(false);
  const Picture without = Shot(renderer);
  o.SetActive(was);
  return Changed(with, without, box, levels);
}

}  // namespace mikiri::test
