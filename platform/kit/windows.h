#pragma once
// The kit's windows: one stack, the top window normally the current one.
// Outer corners are screen coordinates from 1, frame included; writes inside a
// window take (row, column) from 1 at the inside's top-left cell. Every record
// and buffer comes from the heap; a refused allocation is a false result.

#include <cstdint>
#include <string_view>

#include "short_string.h"
#include "video.h"

namespace platform {

// Window, frame, header, selected item, alternate normal, alternate selected.
struct ColourSet {
  std::uint8_t window = 0x07;
  std::uint8_t frame = 0x07;
  std::uint8_t header = 0x0F;
  std::uint8_t selected = 0x70;
  std::uint8_t alt_normal = 0x0F;
  std::uint8_t alt_selected = 0x78;
};

// Code page 437 frame characters: single vertical, double horizontal lines.
namespace frame_char {
constexpr std::uint8_t kTopLeft = 0xD5;
constexpr std::uint8_t kTopRight = 0xB8;
constexpr std::uint8_t kBottomLeft = 0xD4;
constexpr std::uint8_t kBottomRight = 0xBE;
constexpr std::uint8_t kHorizontal = 0xCD;
constexpr std::uint8_t kVertical = 0xB3;
}  // namespace frame_char

struct Rect {
  int left = 1, top = 1, right = 80, bottom = 25;  // inclusive, from 1
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
  bool Contains(int row, int column) const {
    return row >= top && row <= bottom && column >= left && column <= right;
  }
};

struct WindowRecord {
  Rect outer;
  Rect inside;
  bool framed = false;
  bool clear_when_shown = true;
  bool keep_contents = false;
  std::uint8_t window_attr = 0x07;
  std::uint8_t frame_attr = 0x07;
  std::uint8_t header_attr = 0x07;
  String header;
  String top_text;  // SetTopFrameText's: at the top frame's right end

  bool shown = false;        // on the stack and the screen
  bool shown_before = false;
  Cell* save_under = nullptr;  // outer rectangle's cells from before the showing
  Cell* contents = nullptr;    // kept contents (keep_contents only)

  // This window's own text state while another is current.
  std::uint8_t cursor_row = 0, cursor_column = 0;  // 0-based screen cursor
  std::uint8_t text_attr = 0x07;

  // The screen state from before the showing, put back on removal.
  WindowRecord* previous_current = nullptr;
  std::uint8_t previous_attr = 0x07;
  std::uint8_t previous_cursor_row = 0, previous_cursor_column = 0;
};

using Window = WindowRecord*;  // nullptr stands for no window

// What a new window asks for. Unnamed options are those of a plain window:
// no frame, cleared when shown, contents not kept, light grey on black.
struct WindowOptions {
  Rect outer;           // corners, frame included
  bool framed = false;  // a frame of single and double lines, the header in its top
  bool clear_when_shown = true;
  bool keep_contents = false;  // its cells survive being covered by a later window
  std::uint8_t window_attr = 0x07;
  std::uint8_t frame_attr = 0x07;
  std::uint8_t header_attr = 0x07;
  std::string_view header = "";  // never a null view: the record copies it
};

bool CreateWindow(Window& window, const WindowOptions& options);
bool ShowWindow(Window window);
Window RemoveTopWindow();
// Releases a window that is not on the screen and sets the variable to none.
void FreeWindow(Window& window);
bool RaiseWindow(Window window);
bool WriteInWindow(Window window, std::string_view text, int row, int column, std::uint8_t attr);
bool WriteInCurrentWindow(std::string_view text, int row, int column, std::uint8_t attr);

Window CurrentWindow();
Window TopWindow();
int WindowCount();

// The current text attribute (standard output writes in it).
std::uint8_t TextAttr();
void SetTextAttr(std::uint8_t attr);

// The rectangle that the standard output writes into: the current window's
// inside, or the whole screen when no window is current.
Rect CurrentInside();

// One cell of a window's outer rectangle (frame included) at screen
// coordinates from 1. Lands on the screen, or, where the window is covered,
// where the cover keeps it; a no-op outside the window.
void PutWindowCell(Window window, int row, int column, Cell cell);
// Repaints a window and the windows above it: those that keep their contents
// are put back over it, the others vanish from view until removed.
void RepaintFrom(Window window);
// True when no window above it covers any of its cells.
bool WindowUncovered(Window window);

// Draws the frame and the header of a framed window.
void DrawFrame(Window window);

// A second text for a framed window's top frame, standing at its right end
// (a count, say): when the header and it do not both fit, the header is cut
// first, kept from its start. Empty: the header alone, centred. Set before
// the window is shown, or redrawn with DrawFrame.
void SetTopFrameText(Window window, std::string_view text);

// Removes and releases every window (shutdown and the tests).
void CloseAllWindows();

}  // namespace platform
