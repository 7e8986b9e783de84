/*
 * Assembles screen objects in two layers. One works on an object that already exists, giving it a
 * rect, text, a panel, a picture or a button; the other takes a parent and a name, makes the child
 * through Node or FillNode and passes it to the first. Children get their rects from Place or
 * Fill, so callers think in anchor points rather than transform fields. Nothing is kept between
 * calls, and the builders return the piece they made so that the caller can adjust it further.
 */
#include "scenes/UiKit.h"

namespace mikiri::ui {

Vec2 AnchorPoint(Anchor a) {
  switch (a) {
    case Anchor::BottomLeft:
      return {0, 0};
    case Anchor::Bottom:
      return {0.5f, 0};
    case Anchor::BottomRight:
      return {1, 0};
    case Anchor::Left:
      return {0, 0.5f};
    case Anchor::Center:
      break;
    case Anchor::Right:
      return {1, 0.5f};
    case Anchor::TopLeft:
      return {0, 1};
    case Anchor::Top:
      return {0.5f, 1};
    case Anchor::TopRight:
      return {1, 1};
  }
  return {0.5f, 0.5f};
}

SceneObject& ScreenCanvas(Game& game, std::string name, int sortingOrder) {
  SceneObject& o = game.CreateObject(std::move(name));
  o.tag = "Canvas";
  o.AddComponent<Canvas>().sortingOrder = sortingOrder;
  o.AddComponent<RectTransform>();
  return o;
}

// Both anchors are the same point, so sizeDelta is the rect's real size. For {Bottom, {240, 290},
// {460, 120}} the centre lies 240 right of the parent's bottom middle and 290 up, so the rect
// spans 230 to 350 in height. A rect already on the object is reused.
RectTransform& Place(SceneObject& o, const Spot& spot) {
  auto* existing = o.GetComponent<RectTransform>();
  auto& rt = existing ? *existing : o.AddComponent<RectTransform>();
  rt.anchorMin = rt.anchorMax = AnchorPoint(spot.anchor);
  rt.pivot = AnchorPoint(spot.pivot);
  rt.anchoredPosition = spot.offset;
  rt.sizeDelta = spot.size;
  return rt;
}

RectTransform& Fill(SceneObject& o) {
  auto* existing = o.GetComponent<RectTransform>();
  auto& rt = existing ? *existing : o.AddComponent<RectTransform>();
  rt.Stretch();
  rt.pivot = {0.5f, 0.5f};
  return rt;
}

SceneObject& Node(SceneObject& parent, std::string name, const Spot& spot) {
  SceneObject& o = parent.AddChild(std::move(name));
  Place(o, spot);
  return o;
}

SceneObject& FillNode(SceneObject& parent, std::string name) {
  SceneObject& o = parent.AddChild(std::move(name));
  Fill(o);
  return o;
}

Text& AddText(SceneObject& o, std::string text, const TextStyle& style) {
  auto& t = o.AddComponent<Text>();
  t.text = std::move(text);
  t.fontSize = style.size;
  t.alignment = style.align;
  t.fontStyle = style.font;
  t.color = style.color;
  t.outline = style.outline;
  // A caption lies over its button's face, so touches have to pass through it to reach the face.
  t.raycastTarget = false;
  return t;
}

Text& Label(SceneObject& parent, std::string name, const Spot& spot, std::string text,
            const TextStyle& style) {
  return AddText(Node(parent, std::move(name), spot), std::move(text), style);
}

Image& AddPanel(SceneObject& o, Color color) {
  auto& image = o.AddComponent<Image>();
  image.color = color;
  // Set whatever the colour's alpha: the title's story screen uses a fully transparent panel to
  // catch taps.
  image.raycastTarget = true;
  return image;
}

Image& Panel(SceneObject& parent, std::string name, const Spot& spot, Color color) {
  return AddPanel(Node(parent, std::move(name), spot), color);
}

Image& AddPicture(SceneObject& o, const Sprite& sprite, bool takesTouches) {
  auto& image = o.AddComponent<Image>();
  image.sprite = sprite;
  image.preserveAspect = true;
  image.raycastTarget = takesTouches;
  return image;
}

Image& Picture(SceneObject& parent, std::string name, const Spot& spot, const Sprite& sprite) {
  return AddPicture(Node(parent, std::move(name), spot), sprite);
}

Button& AddCaptionButton(SceneObject& o, std::string caption, const ButtonStyle& style) {
  AddPanel(o, style.face);
  auto& button = o.AddComponent<Button>();
  // The caption covers the button: its size, or the whole of a stretched one.
  const auto* rt = o.GetComponent<RectTransform>();
  SceneObject& text = o.AddChild("Text");
  // Equal anchors mean sizeDelta can be copied as a size; with the anchors apart it would not be
  // one, so the caption is stretched instead. The object therefore needs its rect before this
  // call, and a later change of size does not reach a copied caption.
  if (rt && rt->anchorMin == rt->anchorMax)
    Place(text, {Anchor::Center, {0, 0}, rt->sizeDelta});
  else
    Fill(text);
  AddText(text, std::move(caption), style.caption);
  return button;
}

Button& CaptionButton(SceneObject& parent, std::string name, const Spot& spot, std::string caption,
                      const ButtonStyle& style) {
  return AddCaptionButton(Node(parent, std::move(name), spot), std::move(caption), style);
}

ScrollView& ScrollList(SceneObject& parent, std::string name, const Spot& spot) {
  SceneObject& o = Node(parent, std::move(name), spot);
  o.AddComponent<RectMask>();
  return o.AddComponent<ScrollView>();
}

}  // namespace mikiri::ui
