// The window stack: frames and headers, save-under, kept contents, raise,
// writes into covered windows, and the heap behind every window.

#include "windows.h"

#include <gtest/gtest.h>

#include "heap.h"
#include "std_output.h"
#include "screen_text.h"

using namespace platform;
using testing_screen::AttrText;
using testing_screen::CharAt;
using testing_screen::ScreenText;

namespace {

// Tests the window stack by drawing overlapping windows and reading back characters, attributes
// and the cursor. The tests share one screen, window stack, current text attribute and heap
// budget, so setup and teardown reset what a test may have changed. Windows are created, shown,
// removed and then freed as separate steps, and several tests depend on what survives between
// them. Screen positions read back are 1-based, while the cursor is 0-based.
class WindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CloseAllWindows();
    ResetVideo();
    SetTextAttr(0x07);
    SetHeapBudget(kDefaultHeapBudget);
  }
  void TearDown() override {
    CloseAllWindows();
    SetHeapBudget(kDefaultHeapBudget);
  }

  // Returns the handle even when creation fails, since the check inside only records the failure.
  // An ASSERT could not be used here, because it needs a function that returns void. The header
  // attribute is fixed at 0x0F, so it can be told apart from the frame.
  Window Make(int left, int top, int right, int bottom, bool keep, std::string_view header = "",
              std::uint8_t attr = 0x07) {
    Window w = nullptr;
    EXPECT_TRUE(CreateWindow(w, {.outer = {left, top, right, bottom},
                                 .framed = true,
                                 .keep_contents = keep,
                                 .window_attr = attr,
                                 .frame_attr = attr,
                                 .header_attr = 0x0F,
                                 .header = header}));
    return w;
  }

  // Bypasses the windows and writes straight to the screen cells, giving a uniform background on
  // which any cell drawn or wrongly restored stands out.
  void Fill(char ch) {
    for (int r = 0; r < kScreenRows; ++r)
      for (int c = 0; c < kScreenColumns; ++c) WriteCell(r, c, Cell{static_cast<std::uint8_t>(ch), 0x1E});
  }
};

TEST_F(WindowsTest, CreateDrawsNothingAndShowDrawsFrameHeaderAndInside) {
  Fill('.');
  Window w = Make(25, 10, 55, 15, false, "Quorvel v1.1", 0x07);
  EXPECT_EQ(ScreenText(10, 25, 55), std::string(31, '.'));
  ASSERT_TRUE(ShowWindow(w));
  // Columns 24 and 56 lie just outside the frame and must keep their dots. The header has 12
  // characters in 29 columns, leaving 17: eight go to the left and nine to the right.
  EXPECT_EQ(ScreenText(10, 24, 56), ".╒════════Quorvel v1.1═════════╕.");
  EXPECT_EQ(ScreenText(11, 24, 56), ".│                             │.");
  EXPECT_EQ(ScreenText(15, 24, 56), ".╘═════════════════════════════╛.");
  // Column 33 is the last frame cell before the header, which starts at column 34.
  EXPECT_EQ(AttrText(10, 33, 35), "07 0F 0F");  // header attribute
  EXPECT_EQ(AttrText(11, 25, 26), "07 07");
  EXPECT_EQ(CurrentWindow(), w);
  std::uint8_t row, column;
  ReadCursor(row, column);
  EXPECT_EQ(row, 10);  // inside top-left, 0-based
  EXPECT_EQ(column, 25);
  EXPECT_FALSE(ShowWindow(w)) << "a window already shown";
  EXPECT_FALSE(ShowWindow(nullptr));
}

TEST_F(WindowsTest, HeadersAreCentredToTheLeftAndCutToTheOuterWidthLessTwo) {
  struct Case { int left, right; const char* header; const char* top_line; };
  const Case cases[] = {
      {1, 8, "ab", "╒══ab══╕"},
      {1, 8, "abc", "╒═abc══╕"},        // odd room rounds to the left
      {1, 8, "abcdef", "╒abcdef╕"},
      {1, 8, "abcdefghij", "╒abcdef╕"},  // cut to 6
      {1, 3, "xyz", "╒x╕"},
      {1, 2, "xyz", "╒╕"},
  };
  for (const Case& c : cases) {
    // The framework runs setup once per test, so it is called again here to clear the previous
    // case's window from the stack and the screen.
    SetUp();
    Window w = Make(c.left, 1, c.right, 3, false, c.header);
    ASSERT_TRUE(ShowWindow(w));
    EXPECT_EQ(ScreenText(1, c.left, c.right), c.top_line) << c.header;
  }
}

TEST_F(WindowsTest, RemovePutsBackCellsCursorAttributeAndCurrentWindow) {
  Fill('#');
  // This cursor position and the attribute below belong to the bare screen; they must return once
  // the last window is removed.
  SetCursor(3, 4);
  SetTextAttr(0x1E);
  Window a = Make(1, 1, 20, 10, false, "A");
  ASSERT_TRUE(ShowWindow(a));
  ASSERT_EQ(StdWrite("hello"), 0);
  Window b = Make(10, 5, 40, 12, false, "B", 0x70);
  ASSERT_TRUE(ShowWindow(b));
  EXPECT_EQ(TextAttr(), 0x70);
  EXPECT_EQ(RemoveTopWindow(), b);
  EXPECT_EQ(CurrentWindow(), a);
  EXPECT_EQ(TextAttr(), 0x07);
  std::uint8_t row, column;
  ReadCursor(row, column);
  EXPECT_EQ(row, 1);
  EXPECT_EQ(column, 6);  // after "hello" in a's inside
  // Window b covered columns 10-40 of this row. Its removal must restore two kinds of cell: a's
  // blanks and frame up to column 20, and the background from column 21 on.
  EXPECT_EQ(ScreenText(5, 1, 41), "│                  │#####################");
  EXPECT_EQ(RemoveTopWindow(), a);
  EXPECT_EQ(CurrentWindow(), nullptr);
  EXPECT_EQ(TextAttr(), 0x1E);
  ReadCursor(row, column);
  EXPECT_EQ(row, 3);
  EXPECT_EQ(column, 4);
  EXPECT_EQ(ScreenText(1), std::string(80, '#'));
  EXPECT_EQ(RemoveTopWindow(), nullptr);
  // Removal only takes a window off the stack and screen; its memory stays allocated until it is
  // freed, which also clears the handle.
  FreeWindow(a);
  FreeWindow(b);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(HeapUsed(), 0u);
}

TEST_F(WindowsTest, KeptContentsComeBackOnTheNextShowing) {
  Window kept = Make(1, 1, 10, 4, true, "K");
  Window plain = Make(20, 1, 30, 4, false, "P");
  ASSERT_TRUE(ShowWindow(kept));
  WriteInCurrentWindow("kept", 1, 1, 0x07);
  ASSERT_EQ(RemoveTopWindow(), kept);
  ASSERT_TRUE(ShowWindow(plain));
  WriteInCurrentWindow("gone", 1, 1, 0x07);
  ASSERT_EQ(RemoveTopWindow(), plain);

  // Both windows have been shown, written and removed in the same way, so only the keep_contents
  // flag can explain why one text returns and the other does not.
  ASSERT_TRUE(ShowWindow(kept));
  EXPECT_EQ(ScreenText(2, 1, 10), "│kept    │");
  ASSERT_TRUE(ShowWindow(plain));
  EXPECT_EQ(ScreenText(2, 20, 30), "│         │");
}

TEST_F(WindowsTest, WriteIntoCoveredWindowShowsAndLetsNonKeptCoversVanish) {
  // The list window on the right, two bottom windows over its lower rows.
  Window list = Make(45, 1, 80, 25, false, "List");
  ASSERT_TRUE(ShowWindow(list));
  // Row and column count from 1 inside the window: row 20, column 3 is screen row 21, column 48,
  // which both bottom windows will cover.
  WriteInCurrentWindow("NAME.TXT", 20, 3, 0x07);
  Window bottom1 = Make(1, 20, 80, 25, false, "Run");
  ASSERT_TRUE(ShowWindow(bottom1));
  Window bottom2 = Make(1, 20, 80, 25, false, "Run");
  ASSERT_TRUE(ShowWindow(bottom2));
  EXPECT_EQ(ScreenText(21, 45, 56), "            ");

  // Byte 0xFB is the check mark in code page 437. Writing to a covered window brings it forward
  // first, so the covers, which keep no contents, disappear from the screen but stay on the stack.
  ASSERT_TRUE(WriteInWindow(list, "\xFB", 20, 1, 0x07));
  EXPECT_EQ(ScreenText(21, 45, 56), "│√ NAME.TXT ");
  EXPECT_EQ(ScreenText(25, 45, 46), "╘═");
  EXPECT_EQ(ScreenText(21, 1, 3), "   ") << "the covers vanished, the screen beneath shows";

  // Removing the vanished windows changes nothing that shows.
  EXPECT_EQ(RemoveTopWindow(), bottom2);
  // The covers still come off in stack order, although neither is visible any more.
  EXPECT_EQ(RemoveTopWindow(), bottom1);
  EXPECT_EQ(ScreenText(21, 45, 56), "│√ NAME.TXT ");
  FreeWindow(bottom1);
  FreeWindow(bottom2);
}

TEST_F(WindowsTest, CoveredCellsWrittenWithoutRepaintShowWhenTheCoverGoes) {
  Window under = Make(1, 1, 20, 5, false);
  ASSERT_TRUE(ShowWindow(under));
  Window over = Make(5, 1, 30, 5, true);
  ASSERT_TRUE(ShowWindow(over));
  RaiseWindow(under);  // current again, but the kept cover goes back over it
  EXPECT_EQ(CurrentWindow(), under);
  WriteInCurrentWindow("abcdefgh", 1, 1, 0x07);
  // The text occupies columns 2-9, but the cover's frame starts at column 5, so only "abc" shows.
  // The rest must be stored for the window, or it would be missing when the cover is removed
  // below.
  EXPECT_EQ(ScreenText(2, 1, 5), "│abc│");
  EXPECT_EQ(RemoveTopWindow(), over);
  EXPECT_EQ(ScreenText(2, 1, 10), "│abcdefgh ");
  FreeWindow(over);
}

TEST_F(WindowsTest, RaiseRepaintsAndPutsKeptWindowsBackOverIt) {
  Window base = Make(1, 1, 40, 10, false, "Base");
  ASSERT_TRUE(ShowWindow(base));
  WriteInCurrentWindow("base text here", 1, 1, 0x07);
  Window kept = Make(10, 1, 30, 6, true, "Kept");
  ASSERT_TRUE(ShowWindow(kept));
  WriteInCurrentWindow("kept", 1, 1, 0x07);
  Window plain = Make(20, 5, 50, 8, false, "Plain");
  ASSERT_TRUE(ShowWindow(plain));
  WriteInCurrentWindow("plain", 1, 1, 0x07);

  ASSERT_TRUE(RaiseWindow(base));
  EXPECT_EQ(CurrentWindow(), base);
  // Base text starts at column 2 and is hidden from column 10, where the kept window's frame has
  // been put back with its own text after it.
  EXPECT_EQ(ScreenText(2, 1, 16), "│base tex│kept  ");
  // Column 40 is the base window's right frame, which the plain window had covered; the columns
  // beyond it return to the blank screen.
  EXPECT_EQ(ScreenText(7, 31, 50), "         │          ") << "the plain window vanished";
  // Raising changes the current window but not the stack order, so the vanished window is still
  // the next one to be removed.
  EXPECT_EQ(TopWindow(), plain);
  EXPECT_FALSE(RaiseWindow(nullptr));
}

TEST_F(WindowsTest, EveryAllocationComesFromTheHeap) {
  SetHeapBudget(100);
  // A non-null starting value, never dereferenced, so that the null found below proves the failed
  // creation set it.
  Window w = reinterpret_cast<Window>(1);
  EXPECT_FALSE(CreateWindow(w, {.outer = {.left = 1, .top = 1, .right = 80, .bottom = 25},
                                .framed = true,
                                .header = "big"}));
  EXPECT_EQ(w, nullptr);
  EXPECT_EQ(HeapUsed(), 0u);
  SetHeapBudget(kDefaultHeapBudget);
  ASSERT_TRUE(CreateWindow(w, {.outer = {.left = 1, .top = 1, .right = 80, .bottom = 25},
                               .framed = true,
                               .keep_contents = true,
                               .header = "big"}));
  // The bound is 8,000 bytes: two full-screen images of 80 by 25 cells at two bytes each.
  EXPECT_GT(HeapUsed(), 2u * 80 * 25 * 2);
  FreeWindow(w);
  EXPECT_EQ(HeapUsed(), 0u);
}

TEST_F(WindowsTest, WriteInCurrentWindowIsCutAtTheInsideEdgeAndLeavesTheCursor) {
  Window w = Make(1, 1, 10, 4, false);
  ASSERT_TRUE(ShowWindow(w));
  // Inside row 2, column 3 is screen row 3, column 4. The inside ends at column 9, so six of the
  // ten characters fit.
  ASSERT_TRUE(WriteInCurrentWindow("0123456789", 2, 3, 0x70));
  EXPECT_EQ(ScreenText(3, 1, 10), "│  012345│");
  EXPECT_EQ(CharAt(3, 11), ' ');
  std::uint8_t row, column;
  ReadCursor(row, column);
  EXPECT_EQ(row, 1);
  EXPECT_EQ(column, 1);
}

}  // namespace
