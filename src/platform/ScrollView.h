#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/Ui.h"

namespace mikiri {

// A window onto a list of equal cells, laid out from the top in rows of `columns`. Only the
// cells in view exist: a cell scrolled out of view is reused for the one scrolling in, so a
// list of 100,000 items opens as fast as a list of ten. A drag (finger or mouse) moves the
// rows with the pointer and the wheel moves them by `wheelStep` a notch; the offset stays
// within the list. A pointer that moves more than dragThreshold pixels scrolls and taps
// nothing. Its object needs a RectTransform (the window) and a RectMask (which clips the
// cells to it); ui::ScrollList in scenes/UiKit.h builds one.
//
// Each cell is a child named "Item<index>" (or what cellName says) for the item it shows, anchored
// at the window's top-left corner. `make` builds a cell's parts once per cell object; `show` fills
// them for an item whenever the cell starts showing one (or on Refresh); `tap` is called with the
// item's index when a cell is clicked (cells are buttons only when it is given).
class ScrollView : public DragTarget {
 public:
  using MakeCell = std::function<void(SceneObject& cell)>;
  using ShowCell = std::function<void(SceneObject& cell, size_t index)>;
  using TapCell = std::function<void(size_t index)>;

  // Canvas units.
  float rowHeight = 60;
  float spacing = 0;  // between rows and between columns
  float wheelStep = 60;
  int columns = 1;
  // The name of the cell showing an item; "Item<index>" when empty.
  std::function<std::string(size_t index)> cellName;

  // Builds the cells for a list (again, with new functions: the old cells go).
  void Setup(size_t count, MakeCell make, ShowCell show, TapCell tap = {});
  // A new length: the offset is kept where it can be, every cell in view is shown again.
  void SetCount(size_t count);
  // Shows every cell in view again (the items behind them changed).
  void Refresh();
  void ScrollTo(double offset);  // from the top, clamped to the list
  void ScrollBy(double delta) { ScrollTo(offset_ + delta); }
  // Scrolls as little as needed to bring the item's whole row into view.
  void ScrollToItem(size_t index);

  double offset() const { return offset_; }
  double maxOffset() const;
  size_t count() const { return count_; }
  size_t cellObjects() const { return cells_.size(); }  // cell objects made so far
  // The cell showing an item, or nullptr when the item is out of view.
  SceneObject* CellOf(size_t index) const;
  // The items in view, first and one past the last.
  size_t firstShown() const { return first_; }
  size_t endShown() const { return end_; }

  void OnDrag(Vec2 screenDelta, Vec2 screen) override;
  void OnWheel(Vec2 notches) override;

 private:
  struct Cell {
    SceneObject* object = nullptr;
    size_t index = 0;
    bool showing = false;
  };
  static constexpr size_t kNone = static_cast<size_t>(-1);

  float Pitch() const { return rowHeight + spacing; }
  size_t Rows() const;
  void Layout(bool reshow);
  Cell& MakeCellObject();

  MakeCell make_;
  ShowCell show_;
  TapCell tap_;
  size_t count_ = 0;
  double offset_ = 0;
  size_t first_ = 0, end_ = 0;
  std::vector<Cell> cells_;
};

}  // namespace mikiri
