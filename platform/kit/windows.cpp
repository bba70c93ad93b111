/*
 * Keeps overlapping text windows on the character screen as a stack, in which each shown window
 * holds a copy of the cells it hides. CreateWindow allocates a window, ShowWindow pushes it,
 * RemoveTopWindow pops it and hands it back, and FreeWindow gives up its memory, in that order.
 * PutWindowCell looks for a cell's present place, the screen or the buffer of a window above, so a
 * covered window can be drawn too. At most one window is current, and the live cursor and text
 * attribute belong to it.
 */
#include "windows.h"

#include <algorithm>
#include <new>
#include <vector>

#include "heap.h"

namespace platform {

namespace {

constexpr int kMaxWindows = 64;

// From the bottom up: stack[0] was shown first and stack[depth - 1] is the top. The window in
// current need not be the top, since RaiseWindow changes current and leaves the order alone.
Window stack[kMaxWindows];
int depth = 0;
Window current = nullptr;
std::uint8_t text_attr = 0x07;

int StackIndex(Window window) {
  for (int i = 0; i < depth; ++i) {
    if (stack[i] == window) return i;
  }
  return -1;
}

std::size_t CellCount(const Rect& r) { return static_cast<std::size_t>(r.Width()) * r.Height(); }

// For a rectangle with top 3, left 5 and a width of 10, the cell at row 4, column 7 has index 1 *
// 10 + 2 = 12.
std::size_t CellIndex(const Rect& r, int row, int column) {
  return static_cast<std::size_t>(row - r.top) * r.Width() + (column - r.left);
}

// Where the cell (row, column) of the window at stack index i lives now: in
// the save-under buffer of the lowest window above that covers it, or on the
// screen when none does.
Cell* CoveringSlot(int i, int row, int column) {
  // The lowest cover was put over the cell first and so saved this window's own cell; higher ones
  // saved what the covers below them showed.
  for (int j = i + 1; j < depth; ++j) {
    if (stack[j]->outer.Contains(row, column)) {
      return &stack[j]->save_under[CellIndex(stack[j]->outer, row, column)];
    }
  }
  return nullptr;
}

// The window's picture as it would show with nothing above it.
void CaptureImage(int i, std::vector<Cell>& image) {
  const Rect& r = stack[i]->outer;
  image.resize(CellCount(r));
  for (int row = r.top; row <= r.bottom; ++row) {
    for (int column = r.left; column <= r.right; ++column) {
      Cell* slot = CoveringSlot(i, row, column);
      // Window rectangles count rows and columns from 1, the screen calls from 0.
      image[CellIndex(r, row, column)] = slot != nullptr ? *slot : ReadCell(row - 1, column - 1);
    }
  }
}

void PaintImage(const Rect& r, const Cell* image) {
  for (int row = r.top; row <= r.bottom; ++row) {
    for (int column = r.left; column <= r.right; ++column) {
      WriteCell(row - 1, column - 1, image[CellIndex(r, row, column)]);
    }
  }
}

void SaveUnder(Window window) {
  const Rect& r = window->outer;
  for (int row = r.top; row <= r.bottom; ++row) {
    for (int column = r.left; column <= r.right; ++column) {
      window->save_under[CellIndex(r, row, column)] = ReadCell(row - 1, column - 1);
    }
  }
}

void FillInside(Window window) {
  const Rect& r = window->inside;
  for (int row = r.top; row <= r.bottom; ++row) {
    for (int column = r.left; column <= r.right; ++column) {
      WriteCell(row - 1, column - 1, Cell{' ', window->window_attr});
    }
  }
}

// The current window's cursor and attribute are kept in its record while
// another window is current.
void StashCurrentState() {
  if (current == nullptr) return;
  ReadCursor(current->cursor_row, current->cursor_column);
  current->text_attr = text_attr;
}

void MakeCurrent(Window window) {
  current = window;
  text_attr = window->text_attr;
  SetCursor(window->cursor_row, window->cursor_column);
}

}  // namespace

bool CreateWindow(Window& window, const WindowOptions& options) {
  window = nullptr;
  const Rect& outer = options.outer;
  if (outer.left < 1 || outer.top < 1 || outer.right > kScreenColumns ||
      outer.bottom > kScreenRows || outer.left > outer.right || outer.top > outer.bottom) {
    return false;
  }
  if (options.framed && (outer.Width() < 2 || outer.Height() < 2)) return false;

  void* block = HeapAlloc(sizeof(WindowRecord));
  if (block == nullptr) return false;
  Window w = new (block) WindowRecord;
  w->outer = outer;
  w->inside = options.framed
                  ? Rect{outer.left + 1, outer.top + 1, outer.right - 1, outer.bottom - 1}
                  : outer;
  w->framed = options.framed;
  w->clear_when_shown = options.clear_when_shown;
  w->keep_contents = options.keep_contents;
  w->window_attr = options.window_attr;
  w->frame_attr = options.frame_attr;
  w->header_attr = options.header_attr;
  w->header = options.header;
  w->text_attr = options.window_attr;

  std::size_t bytes = CellCount(w->outer) * sizeof(Cell);
  w->save_under = static_cast<Cell*>(HeapAlloc(bytes));
  if (w->save_under != nullptr && options.keep_contents) {
    w->contents = static_cast<Cell*>(HeapAlloc(bytes));
  }
  // Whichever buffer is missing, FreeWindow gives back the record and the rest; the caller's
  // window is still the nullptr set at the start.
  if (w->save_under == nullptr || (options.keep_contents && w->contents == nullptr)) {
    FreeWindow(w);
    return false;
  }
  window = w;
  return true;
}

namespace {

// The header from column start, and the top frame's second text, when
// there is one, at the right end: the header moves left of it, and is cut
// from its end when it still does not fit.
void DrawTopFrameText(Window window, std::string_view header, int start) {
  const Rect& r = window->outer;
  std::string_view text = window->top_text.View();
  int room = r.Width() - 2;
  if (static_cast<int>(text.size()) > room) text = text.substr(0, static_cast<std::size_t>(room));
  int text_start = r.right - static_cast<int>(text.size());
  if (!text.empty()) {
    int header_room = text_start - (r.left + 1);
    if (static_cast<int>(header.size()) > header_room) header = header.substr(0, static_cast<std::size_t>(header_room));
    // On a frame from column 1 to 20, a centred header of 10 starts at column 6. A text of 8 takes
    // columns 12 to 19, so the header moves to column 2 and ends right before it, at 11.
    start = std::min(start, text_start - static_cast<int>(header.size()));
  }
  for (std::size_t i = 0; i < header.size(); ++i) {
    PutWindowCell(window, r.top, start + static_cast<int>(i),
                  Cell{static_cast<std::uint8_t>(header[i]), window->header_attr});
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    PutWindowCell(window, r.top, text_start + static_cast<int>(i),
                  Cell{static_cast<std::uint8_t>(text[i]), window->header_attr});
  }
}

}  // namespace

void DrawFrame(Window window) {
  if (window == nullptr || !window->framed) return;
  const Rect& r = window->outer;
  std::uint8_t a = window->frame_attr;
  auto put = [&](int row, int column, std::uint8_t ch, std::uint8_t attr) {
    PutWindowCell(window, row, column, Cell{ch, attr});
  };
  put(r.top, r.left, frame_char::kTopLeft, a);
  put(r.top, r.right, frame_char::kTopRight, a);
  put(r.bottom, r.left, frame_char::kBottomLeft, a);
  put(r.bottom, r.right, frame_char::kBottomRight, a);
  for (int column = r.left + 1; column < r.right; ++column) {
    put(r.top, column, frame_char::kHorizontal, a);
    put(r.bottom, column, frame_char::kHorizontal, a);
  }
  for (int row = r.top + 1; row < r.bottom; ++row) {
    put(row, r.left, frame_char::kVertical, a);
    put(row, r.right, frame_char::kVertical, a);
  }
  // The header sits on the top line, centred (rounded to the left) and cut
  // to the outer width less the two corners.
  std::string_view header = window->header.View();
  int room = r.Width() - 2;
  if (static_cast<int>(header.size()) > room) header = header.substr(0, room);
  int start = r.left + 1 + (room - static_cast<int>(header.size())) / 2;
  DrawTopFrameText(window, header, start);
}

// Stored only: the text appears with the next DrawFrame, so it is set before ShowWindow.
void SetTopFrameText(Window window, std::string_view text) {
  if (window != nullptr) window->top_text = text;
}

bool ShowWindow(Window window) {
  if (window == nullptr || window->shown || depth == kMaxWindows) return false;
  StashCurrentState();
  window->previous_current = current;
  window->previous_attr = text_attr;
  ReadCursor(window->previous_cursor_row, window->previous_cursor_column);

  // The cells beneath must be saved before anything of this window is drawn, and the window must
  // be on the stack before DrawFrame, whose cells are dropped otherwise.
  SaveUnder(window);
  stack[depth++] = window;
  window->shown = true;
  // RemoveTopWindow is what fills contents, so the first showing draws the window from scratch.
  if (window->keep_contents && window->shown_before) {
    PaintImage(window->outer, window->contents);
  } else {
    if (window->clear_when_shown) FillInside(window);
    DrawFrame(window);
  }
  if (!window->shown_before) {
    window->cursor_row = static_cast<std::uint8_t>(window->inside.top - 1);
    window->cursor_column = static_cast<std::uint8_t>(window->inside.left - 1);
    window->text_attr = window->window_attr;
  }
  window->shown_before = true;
  MakeCurrent(window);
  return true;
}

Window RemoveTopWindow() {
  if (depth == 0) return nullptr;
  Window window = stack[depth - 1];
  if (window == current) StashCurrentState();
  // The picture has to be taken while the window is still on the screen, before its save-under is
  // painted over it.
  if (window->keep_contents) {
    std::vector<Cell> image;
    CaptureImage(depth - 1, image);
    std::copy(image.begin(), image.end(), window->contents);
  }
  PaintImage(window->outer, window->save_under);
  --depth;
  window->shown = false;

  Window back = window->previous_current;
  // A window shown while none was current has nullptr here, and none is current afterwards.
  current = StackIndex(back) >= 0 ? back : nullptr;
  text_attr = window->previous_attr;
  SetCursor(window->previous_cursor_row, window->previous_cursor_column);
  return window;
}

void FreeWindow(Window& window) {
  if (window == nullptr || window->shown) return;
  std::size_t bytes = CellCount(window->outer) * sizeof(Cell);
  // The size must equal the one given to HeapAlloc, so it is worked out from outer while the
  // record still exists.
  HeapFree(window->save_under, bytes);
  HeapFree(window->contents, bytes);
  window->~WindowRecord();
  HeapFree(window, sizeof(WindowRecord));
  window = nullptr;
}

void RepaintFrom(Window window) {
  int first = StackIndex(window);
  if (first < 0) return;
  // Pictures of the window and of the windows above it that keep their
  // contents, taken before the stack is unwound.
  std::vector<std::vector<Cell>> images(depth - first);
  // With depth 5 and first 2, images[0] is this window and images[1] and images[2] the two above.
  // An empty image marks a cover that does not keep its contents.
  for (int k = first; k < depth; ++k) {
    if (k == first || stack[k]->keep_contents) CaptureImage(k, images[k - first]);
  }
  // From the top down, the reverse of showing: a save-under fits only when the windows above it
  // are already gone.
  for (int k = depth - 1; k >= first; --k) PaintImage(stack[k]->outer, stack[k]->save_under);
  for (int k = first; k < depth; ++k) {
    // Each save-under is taken again over the new picture beneath. A cover without an image is not
    // painted but stays on the stack.
    SaveUnder(stack[k]);
    if (!images[k - first].empty()) PaintImage(stack[k]->outer, images[k - first].data());
  }
}

bool WindowUncovered(Window window) {
  int i = StackIndex(window);
  if (i < 0) return false;
  const Rect& r = window->outer;
  for (int j = i + 1; j < depth; ++j) {
    const Rect& o = stack[j]->outer;
    // Shared edges count: columns 1 to 10 overlap 10 to 20, but not 11 to 20.
    if (o.left <= r.right && o.right >= r.left && o.top <= r.bottom && o.bottom >= r.top) {
      return false;
    }
  }
  return true;
}

bool RaiseWindow(Window window) {
  if (StackIndex(window) < 0) return false;
  if (window != current) StashCurrentState();
  RepaintFrom(window);
  MakeCurrent(window);
  return true;
}

void PutWindowCell(Window window, int row, int column, Cell cell) {
  int i = StackIndex(window);
  if (i < 0 || !window->outer.Contains(row, column)) return;
  Cell* slot = CoveringSlot(i, row, column);
  // A covered cell goes into the cover's save-under and comes to light when that is painted back.
  if (slot != nullptr) {
    *slot = cell;
  } else {
    WriteCell(row - 1, column - 1, cell);
  }
}

namespace {
// Writes text at (row, column) of the inside, cut at the inside's right edge.
bool WriteInside(Window window, std::string_view text, int row, int column, std::uint8_t attr) {
  if (StackIndex(window) < 0) return false;
  const Rect& in = window->inside;
  int screen_row = in.top + row - 1;
  // A place above, left of or below the inside writes nothing and still answers true; false means
  // that the window is not on the stack.
  if (row < 1 || column < 1 || screen_row > in.bottom) return true;
  int screen_column = in.left + column - 1;
  for (unsigned char ch : text) {
    if (screen_column > in.right) break;
    PutWindowCell(window, screen_row, screen_column++, Cell{ch, attr});
  }
  return true;
}
}  // namespace

bool WriteInWindow(Window window, std::string_view text, int row, int column, std::uint8_t attr) {
  if (!WriteInside(window, text, row, column, attr)) return false;
  // A write into a covered window brings the whole window back into view;
  // covers that keep their contents are put back over it, the others vanish.
  if (!WindowUncovered(window)) RepaintFrom(window);
  return true;
}

// Unlike WriteInWindow, this does not repaint, so text under a cover stays hidden for now. Without
// a current window the answer is false.
bool WriteInCurrentWindow(std::string_view text, int row, int column, std::uint8_t attr) {
  return WriteInside(current, text, row, column, attr);
}

Window CurrentWindow() { return current; }
Window TopWindow() { return depth > 0 ? stack[depth - 1] : nullptr; }
int WindowCount() { return depth; }

std::uint8_t TextAttr() { return text_attr; }
void SetTextAttr(std::uint8_t attr) { text_attr = attr; }

Rect CurrentInside() { return current != nullptr ? current->inside : Rect{}; }

// Works from the top down, so that each save-under goes back in turn. The windows are freed here,
// so handles kept elsewhere must not be used again.
void CloseAllWindows() {
  while (Window window = RemoveTopWindow()) FreeWindow(window);
  current = nullptr;
}

}  // namespace platform
