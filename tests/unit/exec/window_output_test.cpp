// The character rules and the service table of a windowed run, on video
// memory alone: bytes in, the rectangle's cells and the cursors out.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "window_chars.h"
#include "window_output_handler.h"
#include "window_state.h"
#include "service_vector.h"
#include "video.h"
#include "screen_text.h"

namespace {

using exec::Window;

// A 10 by 3 rectangle at columns 10-19, rows 5-7 (0-based), its rows filled
// with digits so that scrolls show, the rest of the screen with dots.
constexpr std::uint8_t kLeft = 10, kTop = 5, kRight = 19, kBottom = 7;
// Drives exec::PutWindowChar and exec::WindowOutputHandler directly, without a child, and compares
// the resulting cells, cursors and registers with tables. Window, the screen and
// PreviousHandlerCopy are shared state that a case changes, so SetUpWindow comes before each table
// case. The character tests send bytes through Put; the service tests reach the same rectangle
// through register values, with RecordingHandler catching the calls that are passed on.
constexpr std::uint8_t kAttr = 0x1E;

void SetUpWindow(std::uint8_t left, std::uint8_t top, std::uint8_t right, std::uint8_t bottom) {
  platform::ResetVideo();
  for (int row = 0; row < platform::kScreenRows; ++row) {
    for (int column = 0; column < platform::kScreenColumns; ++column) {
      bool inside = row >= top && row <= bottom && column >= left && column <= right;
      // Each row gets its own digit: rows 5, 6 and 7 hold 0, 1 and 2, so after one scroll the top
      // row reads 1. The modulo keeps it a single digit in a taller rectangle.
      platform::WriteCell(row, column, {static_cast<std::uint8_t>(inside ? '0' + (row - top) % 10 : '.'), 0x07});
    }
  }
  // The cursor in the record is column first, while SetCursor takes the row first. Both are set to
  // the same cell, since the tests expect them to agree.
  Window = exec::WindowState{nullptr, {left, top}, left, top, right, bottom, kAttr};
  platform::SetCursor(top, left);
}

std::string RowText(int row, int left, int right) {
  std::string text;
  for (int column = left; column <= right; ++column) text += static_cast<char>(platform::ReadCell(row, column).ch);
  return text;
}


void Put(const std::string& bytes) {
  for (char c : bytes) exec::PutWindowChar(static_cast<std::uint8_t>(c));
}

// Checks the record and the screen cursor together, so that a move which updates just one of them
// fails.
void ExpectCursor(int column, int row) {
  EXPECT_EQ(Window.WindowCursor.column, column);
  EXPECT_EQ(Window.WindowCursor.row, row);
  EXPECT_EQ(platform::Video().cursor_column, column);
  EXPECT_EQ(platform::Video().cursor_row, row);
}

struct CharCase {
  const char* name;
  int start_column;  // offsets from the rectangle's top-left
  int start_row;
  std::string bytes;
  std::vector<std::string> rows;  // the rectangle afterwards
  int column, row;                // WindowCursor afterwards, offsets again
};

// A tab writes 8 blanks less the offset modulo 8: at offset 3 that is 5. After abcdefgh it is 8,
// two to the right edge and six on the next row, so X lands at offset 6. Ten letters fill the row
// and wrap at once, so the CR LF after them moves on from row 1 and K starts row 2. The last case
// gives its length because a string built from a plain literal would end at the leading 00h.
const CharCase kCharCases[] = {
    {"tab at a stop writes 8 blanks", 0, 0, "\tX", {"        X0", "1111111111", "2222222222"}, 9, 0},
    {"tab 5 right of the left edge writes 3", 0, 0, "abcde\tX", {"abcde   X0", "1111111111", "2222222222"}, 9, 0},
    {"tab stops count from the left edge, not the screen", 3, 0, "\tX", {"000     X0", "1111111111", "2222222222"}, 9, 0},
    {"tab blanks that pass the edge wrap", 0, 0, "abcdefgh\tX", {"abcdefgh  ", "      X111", "2222222222"}, 7, 1},
    {"backspace blanks the cell to its left and stays there", 0, 0, "ab\b", {"a 00000000", "1111111111", "2222222222"}, 1, 0},
    {"backspace then text overwrites the blank", 0, 0, "ab\bc", {"ac00000000", "1111111111", "2222222222"}, 2, 0},
    {"backspace in the left column does nothing", 0, 1, "\b\b", {"0000000000", "1111111111", "2222222222"}, 0, 1},
    {"bell does nothing", 0, 0, "a\ab\a", {"ab00000000", "1111111111", "2222222222"}, 2, 0},
    {"line feed moves down and keeps the column", 4, 0, "\n", {"0000000000", "1111111111", "2222222222"}, 4, 1},
    {"line feed in the bottom row scrolls and keeps the column", 3, 2, "\nx", {"1111111111", "2222222222", "   x      "}, 4, 2},
    {"carriage return goes to the left edge", 5, 1, "\rZ", {"0000000000", "Z111111111", "2222222222"}, 1, 1},
    {"carriage return in the bottom row never scrolls", 0, 2, "ab\rc\r", {"0000000000", "1111111111", "cb22222222"}, 0, 2},
    {"a line as wide as the rectangle then CR LF leaves a line", 0, 0, "ABCDEFGHIJ\r\nK", {"ABCDEFGHIJ", "1111111111", "K222222222"}, 1, 2},
    {"the last cell of the last row scrolls at once", 9, 2, "Z", {"1111111111", "222222222Z", "          "}, 0, 2},
    {"text wraps at the right edge", 8, 0, "xyz", {"00000000xy", "z111111111", "2222222222"}, 1, 1},
    {"other control codes, 00h and 1Ah are characters", 0, 0, std::string("\x00\x1a\x1b\x0c", 4), {std::string("\x00\x1a\x1b\x0c", 4) + "000000", "1111111111", "2222222222"}, 4, 0},
};

TEST(WindowChars, CharacterRules) {
  for (const CharCase& c : kCharCases) {
    SCOPED_TRACE(c.name);
    SetUpWindow(kLeft, kTop, kRight, kBottom);
    // Moves both cursors to the case's start, as SetUpWindow left them at the top left cell.
    Window.WindowCursor = {static_cast<std::uint8_t>(kLeft + c.start_column), static_cast<std::uint8_t>(kTop + c.start_row)};
    platform::SetCursor(Window.WindowCursor.row, Window.WindowCursor.column);
    Put(c.bytes);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(RowText(kTop + i, kLeft, kRight), c.rows[i]) << "row " << i;
    ExpectCursor(kLeft + c.column, kTop + c.row);
    EXPECT_TRUE(testing_screen::OutsideUntouched(kLeft, kTop, kRight, kBottom));
  }
}

TEST(WindowChars, WrittenAndScrolledInCellsTakeTheWindowAttribute) {
  SetUpWindow(kLeft, kTop, kRight, kBottom);
  Window.WindowCursor = {kRight, kBottom};
  platform::SetCursor(kBottom, kRight);
  Put("Q\b");  // Q scrolls up at once; nothing to blank left of the edge
  EXPECT_EQ(platform::ReadCell(kBottom - 1, kRight).ch, 'Q');
  EXPECT_EQ(platform::ReadCell(kBottom - 1, kRight).attr, kAttr);
  // The whole bottom row came in with the scroll. The fill used 07h, so finding 1Eh here shows
  // that the new blanks took the window's attribute.
  for (int column = kLeft; column <= kRight; ++column) {
    EXPECT_EQ(platform::ReadCell(kBottom, column).ch, ' ');
    EXPECT_EQ(platform::ReadCell(kBottom, column).attr, kAttr);
  }
  Put("ab\b");
  EXPECT_EQ(platform::ReadCell(kBottom, kLeft + 1).attr, kAttr);
}

// The only cell is both the right edge and the bottom row, so a written character scrolls away at
// once and the cursor stays. The rectangle is set up once: the cell starts as the digit 0, A
// clears it, and the lone backspace at the end relies on it still being blank.
TEST(WindowChars, OneCellRectangleShowsNothingButBlanks) {
  SetUpWindow(30, 12, 30, 12);
  for (const char* bytes : {"A", "\t", "xyz\r\n", "\b"}) {
    SCOPED_TRACE(bytes);
    Put(bytes);
    EXPECT_EQ(platform::ReadCell(12, 30).ch, ' ');
    ExpectCursor(30, 12);
    EXPECT_TRUE(testing_screen::OutsideUntouched(30, 12, 30, 12));
  }
}

TEST(WindowChars, OneRowRectangleBlanksItselfAtItsLastColumn) {
  SetUpWindow(kLeft, kTop, kRight, kTop);
  Put("ABCDEFGHIJ");
  EXPECT_EQ(RowText(kTop, kLeft, kRight), "          ");
  ExpectCursor(kLeft, kTop);
  // The tenth letter scrolls the row away and K then lands in the left column. The line feed that
  // follows scrolls again but keeps the cursor one column in.
  Put("ABCDEFGHIJK");
  EXPECT_EQ(RowText(kTop, kLeft, kRight), "K         ");
  Put("\n");
  EXPECT_EQ(RowText(kTop, kLeft, kRight), "          ");
  ExpectCursor(kLeft + 1, kTop);
  EXPECT_TRUE(testing_screen::OutsideUntouched(kLeft, kTop, kRight, kTop));
}

// --- The service table ------------------------------------------------------

std::vector<platform::Registers> passed_on;

// Stands for the handler in force before the run: records what it got and
// answers in a way the window handler never would.
void RecordingHandler(platform::Registers& registers) {
  // Stored by value before the answer is written, so the record shows the registers as they
  // arrived.
  passed_on.push_back(registers);
  registers.set_ax(0xBEEF);
  registers.carry = true;
}

struct ServiceCase {
  const char* name;
  std::uint8_t ah;
  std::uint16_t dx;
  std::uint16_t bx;
  std::uint16_t cx;
  const char* buffer;
  bool passed_on;
  std::string shown;  // what lands at the start of the rectangle's first row
  int ax_after;       // -1: AX unchanged
};

// For 02h and 06h the byte shown is the low half of DX: 1241h gives 41h, the letter A, and the 12h
// above it must not matter. In the 09h case the tab after Hi writes six blanks, so x lands at
// offset 8 and the text stops before the dollar sign. For 40h AX becomes the count in CX, so 3
// bytes shown return 3.
const ServiceCase kServiceCases[] = {
    {"02h shows DL", 0x02, 0x1241, 0, 0, nullptr, false, "A", -1},
    {"06h with DL other than FFh shows DL", 0x06, 0x0042, 0, 0, nullptr, false, "B", -1},
    {"06h with DL = FEh shows that byte", 0x06, 0x00FE, 0, 0, nullptr, false, "\xFE", -1},
    {"06h with DL = FFh is keyboard input: passed on", 0x06, 0x00FF, 0, 0, nullptr, true, "", 0xBEEF},
    {"09h shows up to the first $", 0x09, 0, 0, 0, "Hi\tx$not this", false, "Hi      x", -1},
    {"09h with the $ first shows nothing", 0x09, 0, 0, 0, "$x", false, "", -1},
    {"40h on handle 1 shows CX bytes, $ included", 0x40, 0, 1, 3, "a$bcd", false, "a$b", 3},
    {"40h on handle 2 likewise", 0x40, 0, 2, 2, "xyz", false, "xy", 2},
    {"40h with CX = 0 shows nothing, 0 written", 0x40, 0, 1, 0, "abc", false, "", 0},
    {"40h on handle 3 is passed on", 0x40, 0, 3, 3, "abc", true, "", 0xBEEF},
    {"40h on a file handle is passed on", 0x40, 0, 5, 3, "abc", true, "", 0xBEEF},
    {"another service is passed on", 0x30, 0, 0, 0, nullptr, true, "", 0xBEEF},
    {"3Dh open is passed on", 0x3D, 0, 0, 0, "FILE.TXT", true, "", 0xBEEF},
};

TEST(WindowOutputHandler, ServiceTable) {
  for (const ServiceCase& c : kServiceCases) {
    SCOPED_TRACE(c.name);
    SetUpWindow(kLeft, kTop, kRight, kBottom);
    // Replaces the row digits with blanks, which the expected row further down is padded with.
    platform::ScrollUp(0, kAttr, kTop, kLeft, kBottom, kRight);  // a cleared window
    // SetUpWindow left the handler in the Window record null, so a call that is passed on has to
    // go through this copy.
    exec::PreviousHandlerCopy = RecordingHandler;
    passed_on.clear();

    platform::Registers in;
    in.ah = c.ah;
    // A nonzero AL makes a changed AX visible, even where the expected result is 0.
    in.al = 0x77;
    in.dx = c.dx;
    in.bx = c.bx;
    in.cx = c.cx;
    in.ds_dx = reinterpret_cast<const std::uint8_t*>(c.buffer);
    // Carry starts set, so finding it clear after a handled service proves that the handler
    // cleared it.
    in.carry = true;
    platform::Registers out = in;
    exec::WindowOutputHandler(out);

    // An assertion that ends the test, because the code below reads the first recorded call.
    ASSERT_EQ(passed_on.size(), c.passed_on ? 1u : 0u);
    if (c.passed_on) {
      const platform::Registers& got = passed_on[0];
      EXPECT_TRUE(got.ah == in.ah && got.al == in.al && got.bx == in.bx && got.cx == in.cx && got.dx == in.dx &&
                  got.ds_dx == in.ds_dx && got.carry == in.carry)
          << "registers changed on the way";
      EXPECT_TRUE(out.carry) << "the previous handler's answer must reach the child";
    } else {
      EXPECT_FALSE(out.carry);
    }
    EXPECT_EQ(out.ax(), c.ax_after < 0 ? in.ax() : c.ax_after);
    EXPECT_EQ(out.bx, in.bx);
    EXPECT_EQ(out.cx, in.cx);
    EXPECT_EQ(out.dx, in.dx);
    EXPECT_EQ(out.ds_dx, in.ds_dx);
    std::string expected = c.shown + std::string(10 - c.shown.size(), ' ');
    EXPECT_EQ(RowText(kTop, kLeft, kRight), expected);
    // Holds because no case wraps: the longest text shown is 9 characters in a row of 10.
    EXPECT_EQ(Window.WindowCursor.column, kLeft + c.shown.size());
    EXPECT_TRUE(testing_screen::OutsideUntouched(kLeft, kTop, kRight, kBottom));
  }
}

}  // namespace
