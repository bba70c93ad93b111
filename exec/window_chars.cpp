#include "window_chars.h"

#include "window_state.h"
#include "video.h"

namespace exec {

namespace {

// The rules work on a rectangle and a cursor given to them, so that a write
// of many bytes can hold both in registers; the single-byte entry points
// hand them the state record itself.

inline void ScrollWindow(const WindowState& window) {
  platform::ScrollUp(1, window.WindowAttr, window.WindowTop, window.WindowLeft, window.WindowBottom,
                     window.WindowRight);
}

inline void MoveScreenCursor(WindowCursorPosition cursor) { platform::SetCursor(cursor.row, cursor.column); }

inline void Advance(const WindowState& window, WindowCursorPosition& cursor, std::uint8_t ch) {
  platform::WriteCharAttr(ch, window.WindowAttr, 1);
  if (cursor.column < window.WindowRight) {
    ++cursor.column;
  } else if (cursor.row < window.WindowBottom) {
    ++cursor.row;
    cursor.column = window.WindowLeft;
  } else {
    // The wrap is immediate: the last cell of the last row scrolls now.
    ScrollWindow(window);
    cursor.row = window.WindowBottom;
    cursor.column = window.WindowLeft;
  }
}

inline void Put(const WindowState& window, WindowCursorPosition& cursor, std::uint8_t ch) {
  switch (ch) {
    case 0x07:  // bell: no sound, nothing shown
      return;
    case 0x08:  // backspace: blank the cell to the left, never to the row above
      if (cursor.column > window.WindowLeft) {
        --cursor.column;
        MoveScreenCursor(cursor);
        platform::WriteCharAttr(' ', window.WindowAttr, 1);
      }
      return;
    case 0x09: {  // tab: blanks to the next stop, stops every 8 columns from the left edge
      int blanks = 8 - (cursor.column - window.WindowLeft) % 8;
      for (int i = 0; i < blanks; ++i) {
        Advance(window, cursor, ' ');
        MoveScreenCursor(cursor);
      }
      return;
    }
    case 0x0A:  // line feed: down a row, or scroll in the bottom row; the column stays
      if (cursor.row < window.WindowBottom) {
        ++cursor.row;
        MoveScreenCursor(cursor);
      } else {
        ScrollWindow(window);
      }
      return;
    case 0x0D:  // carriage return: to the left edge, never a scroll
      cursor.column = window.WindowLeft;
      MoveScreenCursor(cursor);
      return;
    default:
      Advance(window, cursor, ch);
      MoveScreenCursor(cursor);
      return;
  }
}

}  // namespace

void PutWindowChar(std::uint8_t ch) { Put(Window, Window.WindowCursor, ch); }

void PutWindowChars(const std::uint8_t* bytes, std::size_t count) {
  // The rectangle stays as it is for the length of a write; WindowCursor is
  // stored after every byte, as PutWindowChar leaves it.
  const WindowState window = Window;
  WindowCursorPosition cursor = Window.WindowCursor;
  for (std::size_t i = 0; i < count; ++i) {
    Put(window, cursor, bytes[i]);
    Window.WindowCursor = cursor;
  }
}

}  // namespace exec
