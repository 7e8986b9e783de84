#include "platform/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Game.h"

namespace mikiri {

void ScrollView::Setup(size_t count, MakeCell make, ShowCell show, TapCell tap) {
  // A second set-up starts from new cells: the old ones were built by the old `make`.
  for (Cell& c : cells_) {
    c.object->SetActive(false);
    game().Destroy(*c.object);
  }
  cells_.clear();
  make_ = std::move(make);
  show_ = std::move(show);
  tap_ = std::move(tap);
  count_ = count;
  offset_ = 0;
  Layout(true);
}

void ScrollView::SetCount(size_t count) {
  count_ = count;
  offset_ = std::clamp(offset_, 0.0, maxOffset());
  Layout(true);
}

void ScrollView::Refresh() {
  Layout(true);
}

size_t ScrollView::Rows() const {
  const size_t perRow = static_cast<size_t>(std::max(1, columns));
  return (count_ + perRow - 1) / perRow;
}

double ScrollView::maxOffset() const {
  const RectTransform* rt = object().GetComponent<RectTransform>();
  const double view = rt ? rt->rect().h : 0;
  const size_t rows = Rows();
  const double content = rows == 0 ? 0 : rows * double(Pitch()) - spacing;
  return std::max(0.0, content - view);
}

void ScrollView::ScrollTo(double offset) {
  const double clamped = std::clamp(offset, 0.0, maxOffset());
  if (clamped == offset_) return;
  offset_ = clamped;
  Layout(false);
}

void ScrollView::ScrollToItem(size_t index) {
  if (index >= count_) return;
  const RectTransform* rt = object().GetComponent<RectTransform>();
  const double view = rt ? rt->rect().h : 0;
  const size_t row = index / static_cast<size_t>(std::max(1, columns));
  const double top = row * double(Pitch()), bottom = top + rowHeight;
  if (top < offset_)
    ScrollTo(top);
  else if (bottom > offset_ + view)
    ScrollTo(bottom - view);
}

SceneObject* ScrollView::CellOf(size_t index) const {
  for (const Cell& c : cells_)
    if (c.showing && c.index == index) return c.object;
  return nullptr;
}

void ScrollView::OnDrag(Vec2 screenDelta, Vec2 /*screen*/) {
  const RectTransform* rt = object().GetComponent<RectTransform>();
  const Canvas* canvas = rt ? rt->canvas() : nullptr;
  const float scale = canvas ? canvas->ScreenScale() : 1;
  if (scale <= 0) return;
  // The rows follow the pointer: down the screen shows what lies above.
  ScrollBy(-screenDelta.y / scale);
}

void ScrollView::OnWheel(Vec2 notches) {
  // A notch away from the player shows what lies above, as in any list.
  ScrollBy(-notches.y * wheelStep);
}

ScrollView::Cell& ScrollView::MakeCellObject() {
  SceneObject& o = object().AddChild("Item");
  auto& rt = o.AddComponent<RectTransform>();
  rt.anchorMin = rt.anchorMax = rt.pivot = {0, 1};
  const size_t slot = cells_.size();
  cells_.push_back({&o, kNone, false});
  if (tap_) {
    auto& button = o.AddComponent<Button>();
    button.onClick.push_back([this, slot] {
      if (tap_ && cells_[slot].showing) tap_(cells_[slot].index);
    });
  }
  if (make_) make_(o);
  if (game().IsLoaded(o)) game().AwakeSubtree(o);
  return cells_.back();
}

void ScrollView::Layout(bool reshow) {
  const RectTransform* rt = object().GetComponent<RectTransform>();
  const Rect view = rt ? rt->rect() : Rect{};
  const size_t perRow = static_cast<size_t>(std::max(1, columns));
  const double pitch = std::max(1e-3f, Pitch());
  // The rows that show any part of themselves.
  const size_t rows = Rows();
  size_t firstRow = static_cast<size_t>(std::max(0.0, std::floor(offset_ / pitch)));
  size_t endRow = static_cast<size_t>(std::max(0.0, std::ceil((offset_ + view.h) / pitch)));
  endRow = std::min(endRow, rows);
  firstRow = std::min(firstRow, endRow);
  first_ = firstRow * perRow;
  end_ = std::min(count_, endRow * perRow);

  // Enough cells for a window's worth of rows and one more; an item keeps its cell (by its
  // index modulo the number of cells) for as long as it stays in view.
  const size_t visibleRows = static_cast<size_t>(std::ceil(view.h / pitch)) + 1;
  const size_t want = std::min(count_, visibleRows * perRow);
  if (want > cells_.size()) {
    for (Cell& c : cells_) c.index = kNone;  // the modulo changes: every cell is new
    while (cells_.size() < want) MakeCellObject();
    reshow = true;
  }
  const size_t n = cells_.size();
  std::vector<bool> used(n, false);
  const float cellW = (view.w - spacing * float(perRow - 1)) / float(perRow);
  for (size_t i = first_; i < end_; ++i) {
    Cell& c = cells_[i % n];
    used[i % n] = true;
    const size_t row = i / perRow, column = i % perRow;
    auto* crt = c.object->GetComponent<RectTransform>();
    crt->sizeDelta = {cellW, rowHeight};
    crt->anchoredPosition = {float(column) * (cellW + spacing),
                             float(offset_ - double(row) * pitch)};
    if (!c.object->activeSelf()) c.object->SetActive(true);
    if (reshow || !c.showing || c.index != i) {
      c.index = i;
      c.showing = true;
      c.object->name = cellName ? cellName(i) : "Item" + std::to_string(i);
      if (show_) show_(*c.object, i);
    }
  }
  for (size_t k = 0; k < n; ++k)
    if (!used[k]) {
      cells_[k].showing = false;
      if (cells_[k].object->activeSelf()) cells_[k].object->SetActive(false);
    }
}

}  // namespace mikiri
