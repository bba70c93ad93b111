#pragma once
// One pick list as it stands in its window: which items are visible, which
// is highlighted, and how they and the frame decorations are drawn.
//
// Items are laid out row by row: with C item columns, line L of the list
// holds items (L-1)*C+1 to L*C from left to right, and the list scrolls by
// whole lines. Each column is (inside width / C) cells wide; what the
// division leaves over stays blank at the right of the inside.

#include <cstdint>

#include "pick_list.h"

namespace platform {

struct PickView {
  Window window = nullptr;
  ItemTextFn item_text = nullptr;
  const ColourSet* colours = nullptr;
  int count = 0;
  int columns = 1;
  int column_width = 1;
  int height = 1;    // inside rows
  int lines = 1;     // lines of items
  int top_line = 1;  // first visible line
  int choice = 1;    // highlighted item
  ShortString<16> prefix;  // the type-ahead search text
};

// Fits a view to the window and the current PickColumns. choice outside 1 to
// count becomes 1. row (the highlighted item's row in the inside) places the
// view when it is possible; otherwise the view scrolls just far enough from
// the top to show the highlighted item.
void SetUpView(PickView& view, Window window, ItemTextFn item_text, int count,
               const ColourSet& colours, int choice, int row);

inline int LineOf(const PickView& view, int item) { return (item - 1) / view.columns + 1; }
inline int ColumnOf(const PickView& view, int item) { return (item - 1) % view.columns; }
inline int RowOfChoice(const PickView& view) { return LineOf(view, view.choice) - view.top_line + 1; }
inline int LastTopLine(const PickView& view) {
  return view.lines > view.height ? view.lines - view.height + 1 : 1;
}
inline bool AllVisible(const PickView& view) { return view.lines <= view.height; }

// Scrolls as little as needed to bring the highlighted item into view.
void ScrollToChoice(PickView& view);

// Picks read the mouse: it is switched on and the console has one.
bool ListMouseActive();

// The mouse scroll bar is in use for this list: a framed list that scrolls,
// with at least two inside rows for its arrows, while the mouse is read.
bool ShowsScrollBar(const PickView& view);
// The screen row of the scroll bar's thumb, between the two arrows; the row
// of the up arrow when there is no room between them.
int ScrollThumbRow(const PickView& view);

// Draws one item (when it is visible), highlighted or not.
void DrawItem(const PickView& view, int item, bool highlighted);
// Draws every inside row: the visible items, blanks after them.
void DrawAllItems(const PickView& view, bool highlight_choice);
// The bottom frame line (the hint or the type-ahead prefix) and the right
// frame column (the scroll bar or the plain frame) of a framed window.
void DrawDecorations(const PickView& view);
// After drawing into a window that other windows cover, brings it into view
// the way every write into a covered window does.
void BringIntoView(const PickView& view);

}  // namespace platform
