/*
 * Works out which lines of a list show in a window and draws them cell by cell. SetUpView fills a
 * PickView and the drawing functions only read it, so the caller changes choice or top_line first
 * and draws afterwards. Cells go out through PutWindowCell, which also copes with those under
 * other windows; BringIntoView therefore comes last, once items and decorations are in place. Item
 * texts are fetched anew at each draw, with AltColourMark as a second answer beside the text.
 */
#include "pick_view.h"

#include <algorithm>
#include <string_view>

#include "console.h"
#include "pick_note.h"

namespace platform {

namespace {

constexpr std::uint8_t kUpArrow = 0x18;
constexpr std::uint8_t kDownArrow = 0x19;
constexpr std::uint8_t kScrollTrack = 0xB1;
constexpr std::uint8_t kScrollThumb = 0xFE;
constexpr std::string_view kMoreHint = " || for more ";

void Put(const PickView& view, int row, int column, std::uint8_t ch, std::uint8_t attr) {
  PutWindowCell(view.window, row, column, Cell{ch, attr});
}

// Blank-padded text of one cell run of the inside.
void PutRun(const PickView& view, int row, int column, std::string_view text, int width,
            std::uint8_t attr) {
  // Unsigned indexes: with a signed one the sanitizer build's optimiser
  // cannot see that text is never read before its start.
  const std::size_t cells = width > 0 ? static_cast<std::size_t>(width) : 0;
  for (std::size_t i = 0; i < cells; ++i) {
    std::uint8_t ch = i < text.size() ? static_cast<std::uint8_t>(text[i]) : ' ';
    Put(view, row, column + static_cast<int>(i), ch, attr);
  }
}

}  // namespace

void SetUpView(PickView& view, Window window, ItemTextFn item_text, int count,
               const ColourSet& colours, int choice, int row) {
  view.window = window;
  view.item_text = item_text;
  // Only the address is kept, so the ColourSet must outlive the view.
  view.colours = &colours;
  view.count = count;
  int width = window->inside.Width();
  // No more columns than the inside has cells, so that column_width does not come out as 0.
  view.columns = std::clamp<int>(PickColumns, 1, width);
  view.column_width = width / view.columns;
  view.height = window->inside.Height();
  view.lines = (count + view.columns - 1) / view.columns;
  view.choice = choice >= 1 && choice <= count ? choice : 1;
  view.prefix = "";

  int line = LineOf(view, view.choice);
  if (row >= 1 && row <= view.height && row <= line) {
    view.top_line = std::min(line - row + 1, LastTopLine(view));
  } else {
    view.top_line = 1;
    ScrollToChoice(view);
  }
}

void ScrollToChoice(PickView& view) {
  int line = LineOf(view, view.choice);
  if (line < view.top_line) view.top_line = line;
  if (line > view.top_line + view.height - 1) view.top_line = line - view.height + 1;
}

bool ListMouseActive() { return ListMouseEnabled && ActiveConsole().HasMouse(); }

bool ShowsScrollBar(const PickView& view) {
  return view.window->framed && !AllVisible(view) && view.height >= 2 && ListScrollBarAllowed &&
         ListMouseActive();
}

int ScrollThumbRow(const PickView& view) {
  int track = view.height - 2;
  if (track <= 0) return view.window->inside.top;
  // At least 1, as it divides below. With 30 lines in 10 rows, track is 8 and span 20: top_line 1
  // gives the first track row, 11 the fifth and 21 the last.
  int span = std::max(1, LastTopLine(view) - 1);
  // Rounded, so that the thumb reaches either end only with the view.
  return view.window->inside.top + 1 + ((view.top_line - 1) * (track - 1) + span / 2) / span;
}

void DrawItem(const PickView& view, int item, bool highlighted) {
  int line = LineOf(view, item);
  if (item < 1 || item > view.count || line < view.top_line ||
      line >= view.top_line + view.height) {
    return;
  }
  String text = view.item_text(static_cast<std::uint16_t>(item));
  bool alternate = AltColourMark;
  // The mark belongs to the item just fetched; left set, it would colour the next one too.
  AltColourMark = false;
  const ColourSet& c = *view.colours;
  std::uint8_t attr = highlighted ? (alternate ? c.alt_selected : c.selected)
                                  : (alternate ? c.alt_normal : c.window);
  const Rect& in = view.window->inside;
  PutRun(view, in.top + line - view.top_line, in.left + ColumnOf(view, item) * view.column_width,
         text.View(), view.column_width, attr);
}

void DrawAllItems(const PickView& view, bool highlight_choice) {
  const Rect& in = view.window->inside;
  for (int r = 0; r < view.height; ++r) {
    int first = (view.top_line + r - 1) * view.columns + 1;
    for (int k = 0; k < view.columns; ++k) {
      int item = first + k;
      if (item <= view.count) {
        DrawItem(view, item, highlight_choice && item == view.choice);
      } else {
        PutRun(view, in.top + r, in.left + k * view.column_width, "", view.column_width,
               view.colours->window);
      }
    }
    // An inside of 20 cells in 3 columns uses 18; the other 2 are blanked here, since no item run
    // reaches them.
    int used = view.columns * view.column_width;
    PutRun(view, in.top + r, in.left + used, "", in.Width() - used, view.colours->window);
  }
}

void DrawDecorations(const PickView& view) {
  Window w = view.window;
  if (!w->framed) return;
  const Rect& out = w->outer;
  std::uint8_t frame = w->frame_attr;
  bool scroll_bar = ShowsScrollBar(view);

  // Right frame column: the scroll bar, or the plain frame.
  for (int r = w->inside.top; r <= w->inside.bottom; ++r) {
    Put(view, r, out.right, frame_char::kVertical, frame);
  }
  if (scroll_bar) {
    int track = view.height - 2;
    Put(view, w->inside.top, out.right, kUpArrow, frame);
    Put(view, w->inside.bottom, out.right, kDownArrow, frame);
    for (int i = 0; i < track; ++i) Put(view, w->inside.top + 1 + i, out.right, kScrollTrack, frame);
    if (track > 0) Put(view, ScrollThumbRow(view), out.right, kScrollThumb, frame);
  }

  // Bottom frame line: the prefix from its third cell, the hint ending two
  // cells before the right corner, both cut to the room there is.
  for (int c = out.left + 1; c < out.right; ++c) Put(view, out.bottom, c, frame_char::kHorizontal, frame);
  int room_end = out.right - 2;  // last cell either may use
  if (!AllVisible(view) && !scroll_bar) {
    String hint = kMoreHint;
    // Positions 1 and 2 are the two bars of kMoreHint; each becomes an arrow when there are more
    // lines that way, else a blank.
    hint[1] = static_cast<char>(view.top_line > 1 ? kUpArrow : ' ');
    hint[2] = static_cast<char>(view.top_line < LastTopLine(view) ? kDownArrow : ' ');
    int start = std::max(out.left + 1, room_end - static_cast<int>(hint.Length()) + 1);
    for (int i = 0; start + i <= out.right - 1 && i < static_cast<int>(hint.Length()); ++i) {
      Put(view, out.bottom, start + i, hint.Byte(i), frame);
    }
    // One cell of plain frame line stays between the hint and what stands left of it.
    room_end = start - 2;
  }
  std::string_view prefix = view.prefix.View();
  int room = room_end - (out.left + 2) + 1;
  // The end of a long prefix is kept, so that the character typed last stays visible.
  if (room > 0 && static_cast<int>(prefix.size()) > room) prefix = prefix.substr(prefix.size() - room);
  if (room > 0) {
    for (std::size_t i = 0; i < prefix.size(); ++i) {
      Put(view, out.bottom, out.left + 2 + static_cast<int>(i), static_cast<std::uint8_t>(prefix[i]),
          w->header_attr);
    }
  }
  // What is left between the prefix and the hint: the highlighted item's note.
  const int prefix_cells = room > 0 ? static_cast<int>(prefix.size()) : 0;
  DrawPickNote(view, out.left + 2 + prefix_cells, room_end);
}

void BringIntoView(const PickView& view) {
  if (!WindowUncovered(view.window)) RepaintFrom(view.window);
}

}  // namespace platform
