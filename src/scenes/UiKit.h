#pragma once

// The pieces every scene builds its screen from: a rect placed by an explicit anchor, labels,
// panels, pictures, captioned buttons, clicks wired to a behaviour's method, and scroll lists.
// Behaviours bind what the scenes build by name with Bind (platform/Bind.h).

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/Bind.h"
#include "platform/Game.h"
#include "platform/Ref.h"
#include "platform/ScrollView.h"
#include "platform/Ui.h"

namespace mikiri::ui {

// A point of a rectangle: its corners, the middles of its sides, its centre.
enum class Anchor { BottomLeft, Bottom, BottomRight, Left, Center, Right, TopLeft, Top, TopRight };

// The point as fractions of the rectangle, from its lower-left corner (y up).
Vec2 AnchorPoint(Anchor a);

// Where a rect sits in its parent: its `pivot` point lies `offset` canvas units (y up) from
// the parent's `anchor` point, and it measures `size`. {Anchor::BottomLeft, {400, 240}, ...}
// centres a rect at (400, 240) of the 800 × 450 screen; {Anchor::Center, {0, -50}, ...}
// centres it 50 units below its parent's centre.
struct Spot {
  Anchor anchor = Anchor::Center;
  Vec2 offset;
  Vec2 size{100, 100};
  Anchor pivot = Anchor::Center;
};

// A scene's screen: a root object with the tag "Canvas" holding a canvas of the 800 × 450
// reference size; higher orders draw on top and take touches first.
SceneObject& ScreenCanvas(Game& game, std::string name, int sortingOrder = 0);

RectTransform& Place(SceneObject& o, const Spot& spot);
// The whole of the parent.
RectTransform& Fill(SceneObject& o);

// A new child with its rect placed.
SceneObject& Node(SceneObject& parent, std::string name, const Spot& spot);
SceneObject& FillNode(SceneObject& parent, std::string name);

const Color kWhite = Color::Rgb(0xffffff);
const Color kButtonFace = Color::Rgb(0x2c3e63);

struct TextStyle {
  int size = 20;
  TextAnchor align = TextAnchor::MiddleCenter;
  FontStyle font = FontStyle::Normal;
  Color color = kWhite;
  Color outline{0, 0, 0, 0};
};
inline TextStyle Plain(int size, TextAnchor align = TextAnchor::MiddleCenter) {
  TextStyle style;
  style.size = size;
  style.align = align;
  return style;
}
inline TextStyle Bold(int size, TextAnchor align = TextAnchor::MiddleCenter) {
  TextStyle style;
  style.size = size;
  style.align = align;
  style.font = FontStyle::Bold;
  return style;
}

// Labels take no touches.
Text& AddText(SceneObject& o, std::string text, const TextStyle& style = {});
Text& Label(SceneObject& parent, std::string name, const Spot& spot, std::string text,
            const TextStyle& style = {});

// A flat coloured rectangle; it takes the touches on it, so nothing beneath gets them.
Image& AddPanel(SceneObject& o, Color color);
Image& Panel(SceneObject& parent, std::string name, const Spot& spot, Color color);

// Art kept in shape within the rect; by default touches go through it.
Image& AddPicture(SceneObject& o, const Sprite& sprite, bool takesTouches = false);
Image& Picture(SceneObject& parent, std::string name, const Spot& spot, const Sprite& sprite);

struct ButtonStyle {
  Color face = kButtonFace;
  TextStyle caption = Bold(22);
};

// A button: its face, and the caption as the child "Text" over the whole of it.
Button& AddCaptionButton(SceneObject& o, std::string caption, const ButtonStyle& style = {});
Button& CaptionButton(SceneObject& parent, std::string name, const Spot& spot, std::string caption,
                      const ButtonStyle& style = {});

// Wiring a button to a behaviour's method. With a tag, the behaviour is looked up (the
// active object with that tag) each time the button acts, so the order things are built in
// does not matter and nothing happens while there is none. With a behaviour, the button holds
// it by Ref: once its object is gone the button does nothing.
// OnClick acts on a click (a release over the button); OnPress on the press itself, as the
// battle's controls do.
template <class B>
B* Tagged(Game& game, std::string_view tag) {
  SceneObject* o = game.FindWithTag(tag);
  return o ? o->GetComponent<B>() : nullptr;
}

template <class B>
void OnClick(Button& button, std::string tag, void (B::*method)()) {
  button.onClick.push_back([&button, tag = std::move(tag), method] {
    if (B* b = Tagged<B>(button.game(), tag)) (b->*method)();
  });
}
template <class B>
void OnPress(Button& button, std::string tag, void (B::*method)()) {
  button.onPress.push_back([&button, tag = std::move(tag), method] {
    if (B* b = Tagged<B>(button.game(), tag)) (b->*method)();
  });
}
template <class B>
void OnClick(Button& button, B& behaviour, void (B::*method)()) {
  button.onClick.push_back([ref = Ref<B>(&behaviour), method] {
    if (B* b = ref.get()) (b->*method)();
  });
}
template <class B>
void OnPress(Button& button, B& behaviour, void (B::*method)()) {
  button.onPress.push_back([ref = Ref<B>(&behaviour), method] {
    if (B* b = ref.get()) (b->*method)();
  });
}

// A scroll list (platform/ScrollView.h) at a spot: its window clips its cells. Set its row
// height, columns and spacing, then call Setup with the count and the cell functions.
ScrollView& ScrollList(SceneObject& parent, std::string name, const Spot& spot);

}  // namespace mikiri::ui
