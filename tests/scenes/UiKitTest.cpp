// The scene kit: placing, building, wiring, binding, and scroll lists through real pointers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenes/UiKit.h"

namespace mikiri {
namespace {

using ui::Anchor;

struct KitFixture {
  Log log;
  std::vector<std::string> errors;
  RecordingAudio audio;
  Services services{nullptr, &log, &audio, nullptr, nullptr};
  Game game{5, services, "."};
  SceneObject* canvas = nullptr;

  KitFixture() {
    log.SetSink([this](LogLevel level, std::string_view line) {
      if (level == LogLevel::Error) errors.emplace_back(line);
    });
    game.RegisterScene("Empty", [](Game&) {});
    game.LoadSceneNow("Empty");
    canvas = &game.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<RectTransform>();
  }

  // Screen pixels of a canvas point (1280 × 720 screen, 1.6 pixels a unit, y down).
  Vec2 Screen(Vec2 p) const { return canvas->GetComponent<Canvas>()->CanvasToScreen(p); }
  Vec2 CentreOf(const SceneObject& o) const {
    return Screen(o.GetComponent<RectTransform>()->rect().center());
  }
  void Pointer(PointerEvent::Type type, Vec2 screen, int id = 0) {
    game.DispatchPointer({id, type, screen});
  }
  void Tap(Vec2 screen) {
    Pointer(PointerEvent::Type::Down, screen);
    Pointer(PointerEvent::Type::Up, screen);
  }
  // Down at `from`, moves in `steps` even steps, up at the end.
  void Drag(Vec2 from, Vec2 to, int steps = 4) {
    Pointer(PointerEvent::Type::Down, from);
    for (int i = 1; i <= steps; ++i)
      Pointer(PointerEvent::Type::Move, from + (to - from) * (float(i) / float(steps)));
    Pointer(PointerEvent::Type::Up, to);
  }
};

TEST(UiKit, PlaceMeasuresFromTheNamedAnchorOfTheParent) {
  KitFixture f;
  SceneObject& box = ui::Node(*f.canvas, "Box", {Anchor::BottomLeft, {100, 50}, {200, 100}});
  struct Case {
    ui::Spot spot;
    Rect want;  // in canvas units
  } cases[] = {
      // The two placements scenes used to mix up: from the lower-left corner, and from the
      // centre.
      {{Anchor::BottomLeft, {400, 240}, {460, 300}}, {170, 90, 460, 300}},
      {{Anchor::Center, {0, -50}, {240, 52}}, {280, 149, 240, 52}},
      {{Anchor::TopRight, {-10, -10}, {40, 20}, Anchor::TopRight}, {750, 420, 40, 20}},
      {{Anchor::Top, {0, 0}, {100, 30}, Anchor::Top}, {350, 420, 100, 30}},
      {{Anchor::Left, {5, 0}, {10, 10}, Anchor::Left}, {5, 220, 10, 10}},
  };
  for (const Case& c : cases) {
    SceneObject& o = ui::Node(*f.canvas, "O", c.spot);
    const Rect r = o.GetComponent<RectTransform>()->rect();
    EXPECT_FLOAT_EQ(r.x, c.want.x);
    EXPECT_FLOAT_EQ(r.y, c.want.y);
    EXPECT_FLOAT_EQ(r.w, c.want.w);
    EXPECT_FLOAT_EQ(r.h, c.want.h);
  }
  // Inside a parent that is not the canvas, and filling it.
  SceneObject& corner =
      ui::Node(box, "Corner", {Anchor::TopLeft, {0, 0}, {20, 10}, Anchor::TopLeft});
  const Rect rc = corner.GetComponent<RectTransform>()->rect();
  EXPECT_FLOAT_EQ(rc.x, 0);
  EXPECT_FLOAT_EQ(rc.y, 90);
  const Rect filled = ui::FillNode(box, "Fill").GetComponent<RectTransform>()->rect();
  EXPECT_FLOAT_EQ(filled.x, 0);
  EXPECT_FLOAT_EQ(filled.w, 200);
}

class Counter : public Behaviour {
 public:
  int clicks = 0, presses = 0;
  void Click() { ++clicks; }
  void Press() { ++presses; }
};

TEST(UiKit, CaptionButtonsCallTheirBehaviourAndNothingOnceItIsGone) {
  KitFixture f;
  Button& byTag =
      ui::CaptionButton(*f.canvas, "ByTag", {Anchor::BottomLeft, {100, 100}, {120, 40}}, "押す");
  Button& byRef = ui::CaptionButton(*f.canvas, "ByRef", {Anchor::BottomLeft, {400, 100}, {120, 40}},
                                    "OK", {Color::Rgb(0xa03030), ui::Bold(18)});
  ui::OnClick(byTag, "Counter", &Counter::Click);
  ui::OnPress(byTag, "Counter", &Counter::Press);

  // The caption is the child "Text" over the whole button, and takes no touch.
  const SceneObject* caption = byRef.object().Find("Text");
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->GetComponent<Text>()->text, "OK");
  EXPECT_EQ(caption->GetComponent<Text>()->fontSize, 18);
  EXPECT_EQ(caption->GetComponent<RectTransform>()->rect().w, 120);
  EXPECT_EQ(byRef.object().GetComponent<Image>()->color, Color::Rgb(0xa03030));
  EXPECT_EQ(f.game.ButtonAt(f.CentreOf(*caption)), &byRef);

  // Nothing tagged yet: the tap does nothing.
  f.Tap(f.CentreOf(byTag.object()));
  SceneObject& holder = f.game.CreateObject("Holder");
  holder.tag = "Counter";
  Counter& counter = holder.AddComponent<Counter>();
  ui::OnClick(byRef, counter, &Counter::Click);
  f.Tap(f.CentreOf(byTag.object()));
  f.Tap(f.CentreOf(byRef.object()));
  EXPECT_EQ(counter.clicks, 2);
  EXPECT_EQ(counter.presses, 1);

  f.game.Destroy(holder);
  f.game.Step();
  f.Tap(f.CentreOf(byTag.object()));
  f.Tap(f.CentreOf(byRef.object()));  // held by Ref: reads as gone, no call into freed memory
  EXPECT_TRUE(f.errors.empty());
}

class Binder : public Behaviour {};

TEST(UiKit, BindLogsEachMissingRequiredPathAndNoOptionalOne) {
  KitFixture f;
  f.canvas->tag = "Canvas";
  SceneObject& panel = ui::FillNode(*f.canvas, "Panel");
  ui::Label(panel, "Title", {}, "題");
  SceneObject& owner = f.game.CreateObject("Director");
  Bind bind(owner.AddComponent<Binder>());

  SceneObject* canvas = bind.RequireTag("Canvas");
  EXPECT_EQ(canvas, f.canvas);
  EXPECT_EQ(bind.Require<Text>(canvas, "Panel/Title")->text, "題");
  EXPECT_EQ(bind.Optional(canvas, "Panel/Gone"), nullptr);
  EXPECT_EQ(bind.OptionalTag<Counter>("Canvas"), nullptr);
  EXPECT_TRUE(bind.ok());
  EXPECT_TRUE(f.errors.empty());

  struct Case {
    std::function<bool()> lookup;  // true when it found nothing
    std::string log;
  } cases[] = {
      {[&] { return !bind.RequireTag("Nobody"); },
       "Binder on Director: no active object tagged Nobody"},
      {[&] { return !bind.Require(canvas, "Panel/Gone"); },
       "Binder on Director: no object at Canvas/Panel/Gone"},
      {[&] { return !bind.Require<Counter>(canvas, "Panel/Title"); },
       "Binder on Director: Canvas/Panel/Title has no Counter"},
      {[&] { return !bind.Require(nullptr, "Deeper"); },
       "Binder on Director: no object at .../Deeper: the object above it is missing"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_TRUE(cases[i].lookup());
    ASSERT_EQ(f.errors.size(), i + 1);
    EXPECT_EQ(f.errors.back(), cases[i].log);
  }
  EXPECT_EQ(bind.missing(), std::size(cases));
}

// A list of `count` rows of 40 units in a window of 300 × 200 at (100..400, 100..300).
struct ListFixture : KitFixture {
  ScrollView* list = nullptr;
  std::vector<size_t> tapped;
  int made = 0, shown = 0;

  explicit ListFixture(size_t count, int columns = 1) {
    list = &ui::ScrollList(*canvas, "List",
                           {Anchor::BottomLeft, {100, 100}, {300, 200}, Anchor::BottomLeft});
    list->rowHeight = 40;
    list->columns = columns;
    list->Setup(
        count,
        [this](SceneObject& cell) {
          ++made;
          ui::AddPanel(cell, Color::Rgb(0x203040));
          ui::Label(cell, "Name", {}, "");
        },
        [this](SceneObject& cell, size_t i) {
          ++shown;
          cell.Find("Name")->GetComponent<Text>()->text = "項目" + std::to_string(i);
        },
        [this](size_t i) { tapped.push_back(i); });
  }
  std::string TextOf(size_t i) const {
    SceneObject* cell = list->CellOf(i);
    return cell ? cell->Find("Name")->GetComponent<Text>()->text : "(not shown)";
  }
  // The screen point of a canvas point inside the window.
  Vec2 At(float x, float y) const { return Screen({x, y}); }
};

TEST(ScrollList, OnlyTheCellsInViewExistEvenForAHundredThousandItems) {
  ListFixture f(100000);
  // 200 units of 40-unit rows: five rows, six when scrolled part way; cells are made once.
  EXPECT_EQ(f.list->cellObjects(), 6u);
  EXPECT_EQ(f.made, 6);
  EXPECT_EQ(f.list->firstShown(), 0u);
  EXPECT_EQ(f.list->endShown(), 5u);
  EXPECT_EQ(f.TextOf(4), "項目4");
  EXPECT_EQ(f.TextOf(5), "(not shown)");
  EXPECT_NE(f.list->object().Find("Item4"), nullptr);

  f.list->ScrollTo(1e12);
  EXPECT_DOUBLE_EQ(f.list->offset(), 100000 * 40.0 - 200);
  EXPECT_EQ(f.list->endShown(), 100000u);
  EXPECT_EQ(f.TextOf(99999), "項目99999");
  EXPECT_EQ(f.list->cellObjects(), 6u);
  // The last row sits on the window's bottom edge.
  const Rect last = f.list->CellOf(99999)->GetComponent<RectTransform>()->rect();
  EXPECT_NEAR(last.y, 100, 1e-3);
  EXPECT_NEAR(last.h, 40, 1e-3);

  f.list->ScrollTo(-5);
  EXPECT_EQ(f.list->offset(), 0);
  f.list->ScrollToItem(7);  // brought up to the bottom edge
  EXPECT_DOUBLE_EQ(f.list->offset(), 8 * 40.0 - 200);
  f.list->ScrollToItem(1);  // back up to the top edge
  EXPECT_DOUBLE_EQ(f.list->offset(), 40);

  // Items scrolled by a little keep their cells: only the new one is shown.
  const int before = f.shown;
  f.list->ScrollBy(40);
  EXPECT_EQ(f.shown - before, 1);

  // Fewer items than the window holds: no scrolling at all.
  f.list->SetCount(3);
  EXPECT_EQ(f.list->offset(), 0);
  EXPECT_EQ(f.list->maxOffset(), 0);
  EXPECT_EQ(f.list->endShown(), 3u);
  EXPECT_FALSE(f.list->object().Find("Item3") && f.list->object().Find("Item3")->activeSelf());
  f.list->SetCount(0);
  EXPECT_EQ(f.list->endShown(), 0u);
}

TEST(ScrollList, ADragScrollsAndNeverTapsWhileAStillTapDoes) {
  ListFixture f(50);
  // Row 0 spans y 260..300 of the canvas, row 1 220..260.
  f.Tap(f.At(200, 280));
  EXPECT_EQ(f.tapped, (std::vector<size_t>{0}));

  struct Case {
    const char* what;
    Vec2 move;  // screen pixels from the down
    bool taps;
  } cases[] = {
      {"still", {0, 0}, true},
      {"a pixel of jitter", {1, 0}, true},
      {"just over a pixel", {0, 1.2f}, false},
      {"sideways", {30, 0}, false},
  };
  for (const Case& c : cases) {
    f.tapped.clear();
    f.list->ScrollTo(0);
    const Vec2 from = f.At(200, 280);
    f.Drag(from, from + c.move, 1);
    EXPECT_EQ(f.tapped.size(), c.taps ? 1u : 0u) << c.what;
    EXPECT_FALSE(f.game.Dragging(0)) << c.what;
  }

  // The rows follow the pointer: 64 pixels up the screen are 40 units, one row.
  f.tapped.clear();
  f.list->ScrollTo(0);
  f.Drag(f.At(200, 150), f.At(200, 190));
  EXPECT_NEAR(f.list->offset(), 40, 1e-3);
  EXPECT_TRUE(f.tapped.empty());
  EXPECT_EQ(f.TextOf(1), "項目1");
  // Now row 1 is at the top: a tap there is item 1.
  f.Tap(f.At(200, 280));
  EXPECT_EQ(f.tapped, (std::vector<size_t>{1}));

  // An up far from its down, with no move between, is a drag too.
  f.tapped.clear();
  f.Pointer(PointerEvent::Type::Down, f.At(200, 280));
  f.Pointer(PointerEvent::Type::Up, f.At(200, 240));
  EXPECT_TRUE(f.tapped.empty());
  EXPECT_NEAR(f.list->offset(), 0, 1e-3);

  // A pressed cell lets go when the drag starts: its press count is back to none.
  f.Pointer(PointerEvent::Type::Down, f.At(200, 280));
  SceneObject* cell = f.list->CellOf(0);
  EXPECT_TRUE(cell->GetComponent<Button>()->pressed());
  f.Pointer(PointerEvent::Type::Move, f.At(200, 250));
  EXPECT_TRUE(f.game.Dragging(0));
  EXPECT_FALSE(cell->GetComponent<Button>()->pressed());
  f.Pointer(PointerEvent::Type::Up, f.At(200, 250));
}

TEST(ScrollList, TheWheelScrollsAndTouchesOutsideTheWindowMissItsCells) {
  ListFixture f(50, 2);
  f.list->wheelStep = 30;
  // Two columns of 150 units.
  EXPECT_EQ(f.list->cellObjects(), 12u);
  f.Tap(f.At(350, 280));
  EXPECT_EQ(f.tapped, (std::vector<size_t>{1}));

  f.game.DispatchWheel(f.At(200, 200), {0, -2});  // toward the player: further down the list
  EXPECT_NEAR(f.list->offset(), 60, 1e-3);
  f.game.DispatchWheel(f.At(200, 200), {0, 5});
  EXPECT_EQ(f.list->offset(), 0);
  f.game.DispatchWheel(f.At(600, 200), {0, -2});  // not over the list
  EXPECT_EQ(f.list->offset(), 0);

  // Scrolled by half a row, the top row pokes above the window: a touch there, where it is
  // clipped away, misses it.
  f.list->ScrollTo(20);
  f.tapped.clear();
  SceneObject* top = f.list->CellOf(0);
  ASSERT_NE(top, nullptr);
  EXPECT_GT(top->GetComponent<RectTransform>()->rect().y + 40, 310);
  f.Tap(f.At(200, 305));
  EXPECT_TRUE(f.tapped.empty());
  f.Tap(f.At(200, 295));
  EXPECT_EQ(f.tapped, (std::vector<size_t>{0}));
  // Dragging empty window space still scrolls: the list itself takes the touch.
  f.list->SetCount(1);
  f.Drag(f.At(200, 120), f.At(200, 180));
  EXPECT_EQ(f.list->offset(), 0);
  EXPECT_FALSE(f.game.Dragging(0));
}

// What a cell's own button hears of the pointer: where it went down and came up, and that a
// press that turned into a scroll let go because of the drag. Cells carry the names a list
// gives them.
TEST(ScrollList, CellsTakeTheirNamesAndTheirButtonsKnowThePointer) {
  ListFixture f(50);
  f.list->cellName = [](size_t i) { return "Row" + std::to_string(i + 1); };
  f.list->Refresh();
  ASSERT_NE(f.list->object().Find("Row1"), nullptr);
  EXPECT_EQ(f.list->object().Find("Item0"), nullptr);
  Button* button = f.list->CellOf(0)->GetComponent<Button>();
  struct Heard {
    int pointer;
    Vec2 screen;
    bool dragged;
  };
  std::vector<Heard> heard;
  auto record = [&] {
    heard.push_back({button->eventPointer(), button->eventScreen(), button->eventDragged()});
  };
  button->onPress.push_back(record);
  button->onRelease.push_back(record);

  const Vec2 at = f.At(200, 280);
  f.Pointer(PointerEvent::Type::Down, at, 4);
  f.Pointer(PointerEvent::Type::Up, at + Vec2{0.5f, 0}, 4);
  f.Drag(at, at + Vec2{0, 30});
  ASSERT_EQ(heard.size(), 4u);
  EXPECT_EQ(heard[0].pointer, 4);
  EXPECT_EQ(heard[0].screen, at);
  EXPECT_EQ(heard[1].screen, (at + Vec2{0.5f, 0}));
  EXPECT_FALSE(heard[1].dragged);
  EXPECT_TRUE(heard[3].dragged);  // let go at the first move past the threshold
  EXPECT_EQ(heard[3].screen, (at + Vec2{0, 7.5f}));
  // A key's press has no point: the button's centre stands for it.
  f.list->ScrollTo(0);
  ASSERT_TRUE(f.game.PressButton(*button, 1000));
  EXPECT_EQ(heard.back().screen, f.CentreOf(button->object()));
  f.game.ReleaseButton(1000);
}

}  // namespace
}  // namespace mikiri
