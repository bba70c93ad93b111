// The standard output: writes at the current window's cursor, wrapping at the
// inside's right edge and scrolling the inside, and failing on demand.

#include "std_output.h"

#include <gtest/gtest.h>

#include "runtime_error.h"
#include "windows.h"
#include "screen_text.h"

using namespace platform;
using testing_screen::AttrText;
using testing_screen::ScreenText;

namespace {

// Tests text output against a small framed window whose inside is six columns by two rows, so a
// few characters reach both the wrap and the scroll. Setup closes every window, clears the screen
// and cancels any forced error before showing the window; teardown cancels the error again,
// because that setting outlives a test.
class StdOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CloseAllWindows();
    ResetVideo();
    SetStdOutputError(0);
    ASSERT_TRUE(CreateWindow(w_, {.outer = {.left = 10, .top = 5, .right = 17, .bottom = 8},
                                  .framed = true,
                                  .window_attr = 0x1F}));
    ASSERT_TRUE(ShowWindow(w_));  // inside: columns 11-16, rows 6-7
  }
  void TearDown() override {
    SetStdOutputError(0);
    CloseAllWindows();
  }
  Window w_ = nullptr;
};

TEST_F(StdOutputTest, WritesWrapAtTheInsideEdgeInTheWindowAttribute) {
  ASSERT_EQ(StdWrite("abcdefgh"), 0);
  EXPECT_EQ(ScreenText(6, 10, 17), "│abcdef│");
  EXPECT_EQ(ScreenText(7, 10, 17), "│gh    │");
  EXPECT_EQ(AttrText(6, 11, 12), "1F 1F");
}

TEST_F(StdOutputTest, LinesMoveDownAndTheLastRowScrollsTheInside) {
  // "one" goes to row 6 and "two" to row 7; ending the second line scrolls the inside, so "one" is
  // lost and "two" moves up.
  ASSERT_EQ(StdWriteLine("one"), 0);
  ASSERT_EQ(StdWriteLine("two"), 0);
  EXPECT_EQ(ScreenText(6, 10, 17), "│two   │");
  EXPECT_EQ(ScreenText(7, 10, 17), "│      │");
  ASSERT_EQ(StdWrite("3"), 0);
  EXPECT_EQ(ScreenText(7, 10, 17), "│3     │");
  EXPECT_EQ(ScreenText(5, 10, 17), "╒══════╕") << "the frame is not scrolled";
  EXPECT_EQ(ScreenText(8, 10, 17), "╘══════╛");
}

TEST_F(StdOutputTest, WithoutAWindowTheWholeScreenIsTheOutput) {
  CloseAllWindows();
  ResetVideo();
  // The cursor is 0-based, so 24 is screen row 25, the last; the line end scrolls the text up to
  // row 24.
  SetCursor(24, 0);
  ASSERT_EQ(StdWriteLine("Quorvel v1.1"), 0);
  EXPECT_EQ(ScreenText(24, 1, 12), "Quorvel v1.1");
  EXPECT_EQ(ScreenText(25, 1, 12), "            ");
}

TEST_F(StdOutputTest, AFailingWriteAnswersItsErrorAndEndsTheProgramWhenChecked) {
  SetStdOutputError(101);
  EXPECT_EQ(StdWrite("x"), 101);
  EXPECT_EQ(StdWriteLine("x"), 101);
  EXPECT_EQ(ScreenText(6, 11, 11), " ");
  // The exit happens in a death-test child process, so the test itself carries on.
  EXPECT_EXIT(WriteLineOrDie("message"), ::testing::ExitedWithCode(101),
              "") ;
}

TEST(RuntimeErrorText, NamesNumberOperationAndPlace) {
  std::source_location here = std::source_location::current();
  std::string text = RuntimeErrorText(2, "open QUORVEL.VQK", here);
  // Searching backwards from position 0 can match only at the start, making this a prefix check.
  EXPECT_EQ(text.rfind("Runtime error 2 at open QUORVEL.VQK (", 0), 0u) << text;
  EXPECT_NE(text.find("std_output_test.cpp:"), std::string::npos) << text;
  // From the project's top, not the folder it was built in.
  EXPECT_NE(text.find(" (tests/unit/kit/std_output_test.cpp:"), std::string::npos) << text;
}

}  // namespace
