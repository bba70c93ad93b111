#include "terminal_colours.h"

namespace platform {

namespace {

// The PC counts blue, green, red in its colour bits; terminals count red,
// green, blue (ANSI order), bright colours 8 places further on.
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr int kLightGrey = 7;
constexpr int kDarkGrey = 8;

}  // namespace

TerminalStyle StyleForAttribute(std::uint8_t attr, int colours) {
  const int foreground = attr & 0x0F;
  const int background = attr >> 4;
  TerminalStyle style;
  if (colours >= 16) {
    style.foreground = kAnsiOfPc[foreground & 7] + (foreground & 8);
    style.background = kAnsiOfPc[background & 7] + (background & 8);
  } else if (colours >= 8) {
    style.foreground = kAnsiOfPc[foreground & 7];
    style.background = kAnsiOfPc[background & 7];
    style.bold = (foreground & 8) != 0;
  } else {
    style.bold = (foreground & 8) != 0;
    style.reverse = background == kLightGrey || background > kDarkGrey;
  }
  return style;
}

}  // namespace platform
