#include "terminal_colours.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

struct Case {
  std::uint8_t attr;
  int colours;
  TerminalStyle style;
};

// Terminal colours count red, green, blue; PC attributes blue, green, red.
TEST(TerminalColours, AttributesOnTerminalsWithAndWithoutColour) {
  const Case cases[] = {
      {0x07, 256, {7, 0, false, false}},   // light grey on black
      {0x0F, 256, {15, 0, false, false}},  // bright white
      {0x70, 256, {0, 7, false, false}},   // black on light grey
      {0x78, 256, {8, 7, false, false}},   // dark grey on light grey
      {0x1E, 16, {11, 4, false, false}},   // yellow on blue
      {0x4C, 16, {9, 1, false, false}},    // light red on red
      {0x9B, 16, {14, 12, false, false}},  // light cyan on light blue
      {0x0F, 8, {7, 0, true, false}},      // bright foreground: bold
      {0x78, 8, {0, 7, true, false}},
      {0x1E, 8, {3, 4, true, false}},
      {0x9B, 8, {6, 4, true, false}},      // bright background: its dark half
      {0x07, 0, {-1, -1, false, false}},
      {0x0F, 0, {-1, -1, true, false}},
      {0x70, 0, {-1, -1, false, true}},    // light background: reverse
      {0x78, 0, {-1, -1, true, true}},
      {0x80, 0, {-1, -1, false, false}},   // dark grey is not light
      {0xF0, 0, {-1, -1, false, true}},
  };
  for (const Case& c : cases) {
    TerminalStyle style = StyleForAttribute(c.attr, c.colours);
    SCOPED_TRACE(testing::Message() << std::hex << int(c.attr) << " with " << std::dec << c.colours);
    EXPECT_EQ(style.foreground, c.style.foreground);
    EXPECT_EQ(style.background, c.style.background);
    EXPECT_EQ(style.bold, c.style.bold);
    EXPECT_EQ(style.reverse, c.style.reverse);
  }
}

}  // namespace
}  // namespace platform
