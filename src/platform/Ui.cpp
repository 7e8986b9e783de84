/*
 * Converts between screen pixels and canvas units and works out where a UI object lies on its
 * canvas. Nothing is cached: rect() asks its parent first, up to a canvas or an object with no
 * layout, so a change to an ancestor shows at the next call. Screen y runs down and canvas y up,
 * so both conversions flip it about the viewport's bottom edge.
 */
#include "platform/Ui.h"

#include "platform/Game.h"

namespace mikiri {

float Canvas::ScreenScale() const {
  const auto vp = game().viewport();
  return vp.w / referenceSize.x;
}

Vec2 Canvas::CanvasToScreen(Vec2 p) const {
  const auto vp = game().viewport();
  const float s = ScreenScale();
  return {vp.x + p.x * s, vp.y + vp.h - p.y * s};
}

Vec2 Canvas::ScreenToCanvas(Vec2 screen) const {
  const auto vp = game().viewport();
  const float s = ScreenScale();
  return {(screen.x - vp.x) / s, (vp.y + vp.h - screen.y) / s};
}

Canvas* RectTransform::canvas() const {
  for (SceneObject* o = &object(); o; o = o->parent())
    if (auto* c = o->GetComponent<Canvas>()) return c;
  return nullptr;
}

Rect RectTransform::rect() const {
  Rect parent{0, 0, 800, 450};
  SceneObject* p = object().parent();
  // An object carrying the canvas itself fills it, whatever its own anchors say.
  if (object().GetComponent<Canvas>()) {
    return object().GetComponent<Canvas>()->rect();
  }
  if (p) {
    if (auto* prt = p->GetComponent<RectTransform>())
      parent = prt->rect();
    else if (auto* c = p->GetComponent<Canvas>())
      parent = c->rect();
  }
  const float ax0 = parent.x + parent.w * anchorMin.x, ay0 = parent.y + parent.h * anchorMin.y;
  const float ax1 = parent.x + parent.w * anchorMax.x, ay1 = parent.y + parent.h * anchorMax.y;
  // Anchors that coincide leave sizeDelta as the whole size; anchors spread apart make it an
  // addition to the span between them.
  const float w = (ax1 - ax0) + sizeDelta.x, h = (ay1 - ay0) + sizeDelta.y;
  // The pivot sits at the anchors' reference point plus the anchored position.
  const float px = ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x;
  const float py = ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y;
  const Vec3 s = object().localScale;
  // Scaling grows the rectangle about the pivot, which stays at px, py.
  return {px - w * pivot.x * s.x, py - h * pivot.y * s.y, w * s.x, h * s.y};
}

void RectTransform::SetScreenPosition(Vec2 screen) {
  Canvas* c = canvas();
  if (!c) return;
  const Vec2 target = c->ScreenToCanvas(screen);
  // Move so that the pivot lands on the target.
  const Rect now = rect();
  const Vec2 pivotNow{now.x + now.w * pivot.x, now.y + now.h * pivot.y};
  // The offset counts in unscaled canvas units, so the difference can be added as it is.
  anchoredPosition = anchoredPosition + (target - pivotNow);
}

}  // namespace mikiri
