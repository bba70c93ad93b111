// A framed window's second text on its top frame: at the right end, the
// header cut first when both do not fit.

#include "windows.h"

#include <gtest/gtest.h>

#include "screen_text.h"

using namespace platform;
using testing_screen::ScreenText;

namespace {

class TopFrameTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CloseAllWindows();
    ResetVideo();
  }
  void TearDown() override { CloseAllWindows(); }

  std::string TopOf(int width, std::string_view header, std::string_view text) {
    CloseAllWindows();
    ResetVideo();
    Window w = nullptr;
    EXPECT_TRUE(CreateWindow(w, {.outer = {1, 1, width, 4}, .framed = true, .header = header}));
    SetTopFrameText(w, text);
    EXPECT_TRUE(ShowWindow(w));
    return ScreenText(1, 1, width);
  }
};

TEST_F(TopFrameTextTest, StandsAtTheRightEndAndTheHeaderIsCutFirst) {
  struct Case {
    int width;
    const char* header;
    const char* text;
    const char* top;
  } cases[] = {
      {20, " HEAD ", "", "╒══════ HEAD ══════╕"},        // no text: centred as ever
      {20, " HEAD ", " 5 of 9 ", "╒════ HEAD  5 of 9 ╕"},  // both fit: the header moves left of it
      {20, "HD", " 5 of 9 ", "╒════════HD 5 of 9 ╕"},     // a short one where it was centred
      {16, " C:\\LONG\\*.* ", " 5 of 9 ", "╒ C:\\LO 5 of 9 ╕"},  // kept from its start
      {8, " HEAD ", " 500 of 600 ", "╒ 500 o╕"},            // the text alone, cut to the room
  };
  for (const Case& c : cases) EXPECT_EQ(TopOf(c.width, c.header, c.text), c.top) << c.header << c.text;
}

}  // namespace
