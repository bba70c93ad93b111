// The video services over video memory, and the short strings they carry.

#include "video.h"

#include <gtest/gtest.h>

#include "short_string.h"
#include "screen_text.h"

using namespace platform;
using testing_screen::AttrText;
using testing_screen::ScreenText;

namespace {

// The cursor counts from 0 and ScreenText from 1. Starting at row 2, column 78, two of the four
// characters fill columns 79 and 80 of text row 3, and two run on into row 4.
TEST(VideoServices, WriteCharAttrRepeatsFromTheCursorWithoutMovingIt) {
  ResetVideo();
  SetCursor(2, 78);
  WriteCharAttr('x', 0x4E, 4);
  EXPECT_EQ(ScreenText(3, 77, 80), "  xx");
  EXPECT_EQ(ScreenText(4, 1, 3), "xx ");
  EXPECT_EQ(AttrText(3, 79, 80), "4E 4E");
  std::uint8_t row, column;
  ReadCursor(row, column);
  EXPECT_EQ(row, 2);
  EXPECT_EQ(column, 78);
}

TEST(VideoServices, ScrollUpMovesOnlyTheRectangleAndFillsWithTheAttribute) {
  ResetVideo();
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 6; ++c) WriteCell(r, c, Cell{static_cast<std::uint8_t>('a' + r), 0x07});
  // Each row holds its own letter, so the text shows where a row came from: the c's move up into
  // row 2, and row 4 is left blank in 17h.
  ScrollUp(1, 0x17, 1, 1, 3, 4);  // rows 2-4, columns 2-5 (from 1)
  EXPECT_EQ(ScreenText(1, 1, 6), "aaaaaa");
  EXPECT_EQ(ScreenText(2, 1, 6), "bccccb");
  EXPECT_EQ(ScreenText(3, 1, 6), "cddddc");
  EXPECT_EQ(ScreenText(4, 1, 6), "d    d");
  EXPECT_EQ(ScreenText(5, 1, 6), "eeeeee");
  EXPECT_EQ(AttrText(4, 1, 3), "07 17 17");
  ScrollUp(0, 0x70, 0, 0, 0, 1);  // 0 lines: clear
  EXPECT_EQ(ScreenText(1, 1, 3), "  a");
}

TEST(VideoServices, TeletypeWrapsAtColumn80AndScrollsTheScreen) {
  ResetVideo();
  SetCursor(24, 78);
  // '2' lands in the last column of the bottom row, so the screen scrolls and "12" moves up to
  // text row 24.
  TeletypeWrite('1');
  TeletypeWrite('2');
  std::uint8_t row, column;
  ReadCursor(row, column);
  EXPECT_EQ(row, 24);
  EXPECT_EQ(column, 0);
  EXPECT_EQ(ScreenText(24, 79, 80), "12");
  // Backspace only steps back, so c replaces b. The line feed scrolls "ac" up a row, and the bell
  // prints nothing.
  for (char ch : std::string("ab\bc\r\nd\a")) TeletypeWrite(static_cast<std::uint8_t>(ch));
  EXPECT_EQ(ScreenText(24, 1, 3), "ac ");
  EXPECT_EQ(ScreenText(25, 1, 2), "d ");
}

TEST(ShortStrings, AssignmentAndAppendCutWhatDoesNotFit) {
  ShortString<5> s = "abcdefgh";
  EXPECT_EQ(s, "abcde");
  s = "xy";
  s += "12345";
  EXPECT_EQ(s, "xy123");
  String79 long_one(std::string(100, 'z'));
  EXPECT_EQ(long_one.Length(), 79u);
  ShortString<3> from_other = long_one;
  EXPECT_EQ(from_other, "zzz");
  ShortString<4> bytes = "\xFB\x80";
  // Bytes from 80h up must read back as unsigned values.
  EXPECT_EQ(bytes.Byte(0), 0xFB);
  EXPECT_EQ(bytes.Length(), 2u);
}

}  // namespace
