/*
 * Maps a press to a scroll, a new highlight or the end of the pick by testing its screen cell
 * against the scroll bar first and the inside second. Only the view changes here; the pick loop
 * compares it with the old state and redraws.
 */
#include "pick_mouse.h"

#include "pick_moves.h"

namespace platform {

namespace {

void ScrollBarPress(PickView& view, int row) {
  const Rect& in = view.window->inside;
  if (row == in.top) {
    ScrollLines(view, -1);
  } else if (row == in.bottom) {
    ScrollLines(view, +1);
  } else if (row < ScrollThumbRow(view)) {
    ApplyMove(view, PickKey::kPageUp);
  } else if (row > ScrollThumbRow(view)) {
    ApplyMove(view, PickKey::kPageDown);
  }
}

}  // namespace

PickKey ApplyMousePress(PickView& view, const InputEvent& press) {
  if (press.button == MouseButton::kRight) return PickKey::kEscape;
  int row = press.row + 1;  // presses come 0-based
  int column = press.column + 1;
  const Rect& in = view.window->inside;
  if (ShowsScrollBar(view) && column == view.window->outer.right && row >= in.top &&
      row <= in.bottom) {
    ScrollBarPress(view, row);
    return PickKey::kNone;
  }
  if (!in.Contains(row, column)) return PickKey::kNone;
  int item_column = (column - in.left) / view.column_width;
  if (item_column >= view.columns) return PickKey::kNone;
  // With 3 columns and top_line 2, a press in the second inside row and third column gives (2 + 1
  // - 1) * 3 + 2 + 1 = 9.
  int item = (view.top_line + (row - in.top) - 1) * view.columns + item_column + 1;
  if (item > view.count) return PickKey::kNone;
  if (item == view.choice) return PickKey::kSelect;
  view.choice = item;
  return PickKey::kNone;
}

}  // namespace platform
