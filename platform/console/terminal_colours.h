#pragma once
// How a PC attribute byte (foreground low nibble, background high nibble)
// looks on a terminal with a given number of colours.

#include <cstdint>

namespace platform {

struct TerminalStyle {
  int foreground = -1;  // terminal colour numbers; -1 on a terminal without colour
  int background = -1;
  bool bold = false;
  bool reverse = false;
};

// colours: the terminal's number of colours, 0 when it has none.
// 16 or more: the PC's 16 colours as they are. 8 to 15: bright foregrounds
// become bold, bright backgrounds their dark halves. Fewer: bright
// foregrounds bold, light backgrounds reverse video.
TerminalStyle StyleForAttribute(std::uint8_t attr, int colours);

}  // namespace platform
