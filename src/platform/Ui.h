#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Resources.h"
#include "platform/SceneObject.h"

namespace mikiri {

// Canvas rectangle, canvas units, origin bottom-left, y up.
struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  Vec2 center() const { return {x + w / 2, y + h / 2}; }
};

// Root of a user interface. Its reference size is scaled to the screen's 16:9 viewport.
class Canvas : public Component {
 public:
  Vec2 referenceSize{800, 450};
  int sortingOrder = 0;  // higher canvases draw on top and take touches first

  Rect rect() const { return {0, 0, referenceSize.x, referenceSize.y}; }
  Vec2 CanvasToScreen(Vec2 p) const;
  Vec2 ScreenToCanvas(Vec2 screen) const;
  float ScreenScale() const;  // screen pixels per canvas unit
};

// Layout of a UI object within its parent's rectangle.
class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition;
  Vec2 sizeDelta{100, 100};

  void Stretch() {  // fill the parent
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    anchoredPosition = {0, 0};
  }
  Rect rect() const;  // in canvas units
  Canvas* canvas() const;
  // Places the pivot at a screen point (as the damage numbers follow the camera).
  void SetScreenPosition(Vec2 screen);
};

// Something drawn on a canvas.
class Graphic : public Component {
 public:
  Color color;
  bool raycastTarget = false;  // blocks touches to what lies beneath
};

enum class FontStyle { Normal, Bold, Italic, BoldItalic };
enum class TextAnchor { UpperLeft, UpperCenter, MiddleLeft, MiddleCenter, LowerCenter };

class Text : public Graphic {
 public:
  std::string text;  // UTF-8; "\n" breaks lines
  int fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  Color outline{0, 0, 0, 0};
};

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

class Image : public Graphic {
 public:
  Image() { raycastTarget = true; }
  Sprite sprite;
  FillMethod fillMethod = FillMethod::None;
  float fillAmount = 1;  // 0 to 1, used when fillMethod is not None
  bool preserveAspect = false;
};

// A float kept from 0 to 1, so writes read like plain assignments.
class Unit {
 public:
  Unit(float v = 0) : v_(Clamp(v)) {}
  Unit& operator=(float v) {
    v_ = Clamp(v);
    return *this;
  }
  Unit& operator+=(float d) { return *this = v_ + d; }
  Unit& operator-=(float d) { return *this = v_ - d; }
  operator float() const { return v_; }

 private:
  static float Clamp(float v) { return v != v ? 0.f : std::clamp(v, 0.f, 1.f); }
  float v_;
};

class Slider : public Component {
 public:
  Unit value;
  Color fill = Color::Rgb(0x40c040);
  Color background = Color::Rgb(0x303030);
};

// Pressed by a pointer going down on it (the topmost touch target under the pointer),
// released when that pointer goes up; a release over the button is a click.
class Button : public Component {
 public:
  bool interactable = true;
  std::vector<std::function<void()>> onClick;
  std::vector<std::function<void()>> onPress;
  std::vector<std::function<void()>> onRelease;

  bool pressed() const { return pressCount_ > 0; }
  // The pointer event onPress, onRelease and onClick are answering: its pointer id, its
  // screen point (for a key, which has none, the button's centre), and whether this release
  // came because the press turned into a drag (then no click follows).
  int eventPointer() const { return eventPointer_; }
  Vec2 eventScreen() const { return eventScreen_; }
  bool eventDragged() const { return eventDragged_; }

 private:
  friend class Game;
  int pressCount_ = 0;
  int eventPointer_ = 0;
  Vec2 eventScreen_;
  bool eventDragged_ = false;
};

// Children of this object draw only inside its rectangle, and a touch outside it misses them
// (a scroll view's window onto its rows).
class RectMask : public Component {};

// Takes the drags and wheel turns of pointers that go down on it or on anything inside it,
// as a scroll view does. A pointer becomes a drag once it has moved more than dragThreshold
// screen pixels from where it went down: the button it pressed then goes up without a click,
// so a drag never clicks what it started on. Screen positions are in pixels, origin top-left.
class DragTarget : public Component {
 public:
  float dragThreshold = 1;

  virtual void OnBeginDrag(Vec2 /*screen*/) {}
  // The first call carries the whole move from where the pointer went down.
  virtual void OnDrag(Vec2 /*screenDelta*/, Vec2 /*screen*/) {}
  virtual void OnEndDrag(Vec2 /*screen*/) {}
  // Notches turned at a point over this target: x to the right, y away from the player.
  virtual void OnWheel(Vec2 /*notches*/) {}
};

}  // namespace mikiri
