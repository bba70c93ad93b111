// RunInWindow: refused rectangles, the cursor clamp, and real children whose
// output stays inside the rectangle, with the previous handler put back.

// Test label: threaded

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "run_in_window.h"
#include "window_state.h"
#include "dos.h"
#include "service_vector.h"
#include "video.h"
#include "screen_text.h"
#include "child_test_support.h"

namespace {

using exec::RunInWindow;
using exec::Window;

// Runs commands through RunInWindow on a simulated screen, then reads back cells, cursor, the
// global Window record and the service vector to see what each run left. The fixture first fills
// the screen with dots, so a stray write shows, and installs SentinelHandler, whose address must
// be in the vector again afterwards. Rectangles are passed 1-based with both ends included, while
// cells, cursor and Window count from 0: 2,21,79,24 is checked as columns 1 to 78, rows 20 to 23.
const std::string kInterpreter = std::string(QUORVEL_BINARY_DIR) + "/quorvel-command";

// The handler in force before a run; it must be in force again afterwards.
int sentinel_calls = 0;
// Forwards to the default handler, so a request that gets this far is still served. Nothing resets
// the count between tests of one process.
void SentinelHandler(platform::Registers& registers) {
  ++sentinel_calls;
  platform::DefaultServiceHandler(registers);
}

void FillScreenWithDots() {
  platform::ResetVideo();
  for (int row = 0; row < platform::kScreenRows; ++row) {
    for (int column = 0; column < platform::kScreenColumns; ++column) platform::WriteCell(row, column, {'.', 0x07});
  }
}

// The rectangle's row (0-based) from its left column, dots and all.
std::string RowText(int row, int left = 1, int right = 78) {
  std::string text;
  for (int column = left; column <= right; ++column) text += static_cast<char>(platform::ReadCell(row, column).ch);
  return text;
}

// text must not be longer than width: the unsigned difference would wrap and the string
// constructor throw. A '.' fill expects undrawn cells, a ' ' fill cells blanked by scrolling.
std::string Padded(const std::string& text, char fill, std::size_t width = 78) {
  return text + std::string(width - text.size(), fill);
}


class RunInWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FillScreenWithDots();
    platform::SetServiceVector(SentinelHandler);
    setenv("COMSPEC", kInterpreter.c_str(), 1);
    platform::dos::InitDrives();
  }
  void TearDown() override {
    // The vector and COMSPEC belong to the whole process and would outlive the fixture.
    platform::SetServiceVector(nullptr);
    unsetenv("COMSPEC");
  }
  child_test::TempFolder folder;
};

TEST_F(RunInWindowTest, RefusedRectangleRunsAndChangesNothing) {
  std::string marker = folder.Path("RAN");
  std::string command = "/usr/bin/touch " + marker;
  struct {
    std::uint8_t left, top, right, bottom;
  } cases[] = {
      {0, 21, 79, 24}, {2, 0, 79, 24}, {0, 0, 0, 0}, {80, 21, 79, 24}, {2, 25, 79, 24}, {255, 1, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.left) << "," << int(c.top) << "," << int(c.right) << "," << int(c.bottom));
    FillScreenWithDots();
    platform::SetCursor(3, 4);
    // A filler pattern shows up even a write of zeros, and copying bytes rather than assigning
    // keeps any padding equal for memcmp.
    std::memset(&Window, 0x5A, sizeof Window);
    exec::WindowState before;
    std::memcpy(&before, &Window, sizeof Window);

    EXPECT_EQ(RunInWindow(command, false, c.left, c.top, c.right, c.bottom, 0x1F), 99);
    EXPECT_EQ(std::memcmp(&before, &Window, sizeof Window), 0) << "state record touched";
    EXPECT_EQ(platform::Video().cursor_row, 3);
    EXPECT_EQ(platform::Video().cursor_column, 4);
    EXPECT_EQ(platform::GetServiceVector(), &SentinelHandler);
    EXPECT_TRUE(testing_screen::OutsideUntouched(0, 0, -1, -1));
    EXPECT_NE(access(marker.c_str(), F_OK), 0) << "the command ran";
  }
  // One cell (left = right, top = bottom) is a rectangle.
  EXPECT_EQ(RunInWindow(command, false, 5, 5, 5, 5, 0x1F), 0);
  // The same command does leave its marker here, so its absence above comes from the refusal.
  EXPECT_EQ(access(marker.c_str(), F_OK), 0);
}

TEST_F(RunInWindowTest, CursorIsClampedIntoTheRectangle) {
  // Each axis is clamped on its own: row 0, column 79 becomes row 20, column 78.
  struct {
    std::uint8_t row, column;                // 0-based screen cursor before
    std::uint8_t clamped_row, clamped_column;
  } cases[] = {
      {0, 0, 20, 1}, {24, 79, 23, 78}, {21, 10, 21, 10}, {0, 79, 20, 78}, {24, 0, 23, 1}, {22, 1, 22, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "from row " << int(c.row) << " column " << int(c.column));
    platform::SetCursor(c.row, c.column);
    // A load that fails still clamps: the cursor moves before the run.
    EXPECT_EQ(RunInWindow(folder.Path("missing"), false, 2, 21, 79, 24, 0x07), 2);
    EXPECT_EQ(platform::Video().cursor_row, c.clamped_row);
    EXPECT_EQ(platform::Video().cursor_column, c.clamped_column);
    EXPECT_EQ(Window.WindowCursor.row, c.clamped_row);
    EXPECT_EQ(Window.WindowCursor.column, c.clamped_column);
    EXPECT_EQ(platform::GetServiceVector(), &SentinelHandler);
  }
  EXPECT_EQ(Window.WindowLeft, 1);
  EXPECT_EQ(Window.WindowTop, 20);
  EXPECT_EQ(Window.WindowRight, 78);
  EXPECT_EQ(Window.WindowBottom, 23);
  EXPECT_EQ(Window.WindowAttr, 0x07);
  EXPECT_EQ(Window.PreviousServiceHandler, &SentinelHandler);
}

TEST_F(RunInWindowTest, ChildOutputIsDrawnInsideTheRectangle) {
  platform::SetCursor(0, 0);
  EXPECT_EQ(RunInWindow("/usr/bin/printf ab\\tc\\bd\\rZ\\nline2", false, 2, 21, 79, 24, 0x1F), 0);
  // The tab goes from offset 2 to 8, counted from the rectangle's left edge; d replaces c there
  // after the backspace, and Z replaces a after the return.
  EXPECT_EQ(RowText(20), Padded("Zb      d", '.'));
  EXPECT_EQ(RowText(21), Padded("line2", '.'));
  EXPECT_EQ(RowText(22), Padded("", '.'));
  EXPECT_EQ(platform::ReadCell(20, 1).attr, 0x1F);
  EXPECT_EQ(platform::ReadCell(20, 5).attr, 0x1F);  // a tab's blank
  EXPECT_TRUE(testing_screen::OutsideUntouched(1, 20, 78, 23));
  EXPECT_EQ(platform::Video().cursor_row, 21);
  EXPECT_EQ(platform::Video().cursor_column, 6);
  EXPECT_EQ(platform::GetServiceVector(), &SentinelHandler);
  EXPECT_EQ(sentinel_calls, 0) << "console output went past the window";
}

TEST_F(RunInWindowTest, LongOutputScrollsInsideTheRectangle) {
  std::string script =
      folder.AddScript("count", "i=1; while [ $i -le 100 ]; do echo L$i; i=$((i+1)); done");
  platform::SetCursor(0, 0);
  EXPECT_EQ(RunInWindow(script, false, 2, 21, 79, 24, 0x07), 0);
  // The newline after L100 scrolls once more, so the four rows hold L98, L99, L100 and an empty
  // line. Scrolled-in rows are spaces, not dots.
  EXPECT_EQ(RowText(20), Padded("L98", ' '));
  EXPECT_EQ(RowText(21), Padded("L99", ' '));
  EXPECT_EQ(RowText(22), Padded("L100", ' '));
  EXPECT_EQ(RowText(23), Padded("", ' '));
  EXPECT_TRUE(testing_screen::OutsideUntouched(1, 20, 78, 23));
  EXPECT_EQ(platform::Video().cursor_row, 23);
  EXPECT_EQ(platform::Video().cursor_column, 1);
}

TEST_F(RunInWindowTest, RedirectedOutputStaysInItsFile) {
  child_test::InFolder in_folder(folder.Root());
  platform::dos::InitDrives();
  platform::SetCursor(0, 0);
  EXPECT_EQ(RunInWindow("printf hidden > OUT.TXT", true, 2, 21, 79, 24, 0x07), 0);
  EXPECT_EQ(folder.ReadFile("OUT.TXT"), "hidden");
  EXPECT_TRUE(testing_screen::OutsideUntouched(0, 0, -1, -1)) << "nothing drawn";

  // The cursor is not set again: the silent run left it at the clamped corner, so this text starts
  // on row 20.
  EXPECT_EQ(RunInWindow("printf shown", true, 2, 21, 79, 24, 0x07), 0);
  EXPECT_EQ(RowText(20), Padded("shown", '.'));
  EXPECT_EQ(platform::GetServiceVector(), &SentinelHandler);
}

}  // namespace
