// Messages broken into lines at their blanks, and written so to a window.

#include "word_wrap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "std_output.h"
#include "video.h"
#include "windows.h"
#include "screen_text.h"

using namespace platform;
using testing_screen::ScreenText;

namespace {

using Lines = std::vector<std::string>;

TEST(WrapAtWords, BreaksAtTheLastBlankThatFitsAndOnlyCutsAWordLongerThanALine) {
  struct Case {
    const char* text;
    int first, rest;
    Lines lines;
  };
  const Case cases[] = {
      {"", 10, 10, {}},
      {"fits whole", 10, 10, {"fits whole"}},
      {"one two three", 8, 8, {"one two", "three"}},
      // A blank just past the end breaks there; blanks at a break go.
      {"abcd efgh", 4, 4, {"abcd", "efgh"}},
      {"abc    def", 5, 5, {"abc", "def"}},
      // Blanks inside a line stay as they are.
      {"a  b c", 6, 6, {"a  b c"}},
      {"unbreakableword next", 6, 6, {"unbrea", "kablew", "ord", "next"}},
      // The lines after the first have their own width (they are indented).
      {"NAME: cannot open the port now", 12, 8, {"NAME: cannot", "open the", "port now"}},
      {"x", 0, 0, {"x"}},
  };
  for (const Case& c : cases) EXPECT_EQ(WrapAtWords(c.text, c.first, c.rest), c.lines) << c.text;
}

class WrappedOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CloseAllWindows();
    ResetVideo();
    ASSERT_TRUE(CreateWindow(w_, {.outer = {.left = 10, .top = 5, .right = 19, .bottom = 12}, .framed = true}));
    ASSERT_TRUE(ShowWindow(w_));  // inside: columns 11-18, rows 6-11
  }
  void TearDown() override { CloseAllWindows(); }
  Window w_ = nullptr;
};

// A line that fills its row leaves no blank row after it, and the next
// write starts on a fresh row as after any whole line.
TEST_F(WrappedOutputTest, WritesWholeWordsOnEachRowAndEndsTheLine) {
  WriteWrappedLineOrDie("No listing: fullrow! more");
  WriteWrappedLineOrDie("Press");
  EXPECT_EQ(ScreenText(6, 10, 19), "│No      │");
  EXPECT_EQ(ScreenText(7, 10, 19), "│listing:│");
  EXPECT_EQ(ScreenText(8, 10, 19), "│fullrow!│");
  EXPECT_EQ(ScreenText(9, 10, 19), "│more    │");
  EXPECT_EQ(ScreenText(10, 10, 19), "│Press   │");
  std::uint8_t row, column;
  ReadCursor(row, column);
  EXPECT_EQ(row + 1, 11);
  EXPECT_EQ(column + 1, 11);
}

}  // namespace
