#include "exec/window_chars.h"

#include "exec/window_state.h"
#include "platform/video.h"

namespace exec {

namespace {

void ScrollWindow() {
  platform::ScrollUp(1, Window.WindowAttr, Window.WindowTop, Window.WindowLeft, Window.WindowBottom,
                     Window.WindowRight);
}

void MoveScreenCursor() { platform::SetCursor(Window.WindowCursor.row, Window.WindowCursor.column); }

}  // namespace

void WriteAndAdvance(std::uint8_t ch) {
  platform::WriteCharAttr(ch, Window.WindowAttr, 1);
  WindowCursorPosition& cursor = Window.WindowCursor;
  if (cursor.column < Window.WindowRight) {
    ++cursor.column;
  } else if (cursor.row < Window.WindowBottom) {
    ++cursor.row;
    cursor.column = Window.WindowLeft;
  } else {
    // The wrap is immediate: the last cell of the last row scrolls now.
    ScrollWindow();
    cursor.row = Window.WindowBottom;
    cursor.column = Window.WindowLeft;
  }
}

void PutWindowChar(std::uint8_t ch) {
  WindowCursorPosition& cursor = Window.WindowCursor;
  switch (ch) {
    case 0x07:  // bell: no sound, nothing shown
      return;
    case 0x08:  // backspace: blank the cell to the left, never to the row above
      if (cursor.column > Window.WindowLeft) {
        --cursor.column;
        MoveScreenCursor();
        platform::WriteCharAttr(' ', Window.WindowAttr, 1);
      }
      return;
    case 0x09: {  // tab: blanks to the next stop, stops every 8 columns from the left edge
      int blanks = 8 - (cursor.column - Window.WindowLeft) % 8;
      for (int i = 0; i < blanks; ++i) {
        WriteAndAdvance(' ');
        MoveScreenCursor();
      }
      return;
    }
    case 0x0A:  // line feed: down a row, or scroll in the bottom row; the column stays
      if (cursor.row < Window.WindowBottom) {
        ++cursor.row;
        MoveScreenCursor();
      } else {
        ScrollWindow();
      }
      return;
    case 0x0D:  // carriage return: to the left edge, never a scroll
      cursor.column = Window.WindowLeft;
      MoveScreenCursor();
      return;
    default:
      WriteAndAdvance(ch);
      MoveScreenCursor();
      return;
  }
}

}  // namespace exec
