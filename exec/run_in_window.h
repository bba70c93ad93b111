#pragma once
// Windowed command execution: runs one command line as a child program while
// its console output is kept inside a rectangle of the screen.

#include <cstdint>

#include "short_string.h"

namespace exec {

// left, top, right, bottom: the rectangle's corner cells counted from 1, both
// included. 99 when the rectangle is refused (left > right, top > bottom,
// left = 0 or top = 0), with nothing run and nothing changed; otherwise the
// result of RunCommand unchanged. The rectangle is not tested against the
// screen. The output starts at the screen cursor clamped into the rectangle,
// and the rectangle and cursor are left as the output leaves them. The last
// line the run showed is then LastOutputLine (last_output_line.h).
std::int16_t RunInWindow(const platform::String& command, bool interpreter_flag, std::uint8_t left,
                         std::uint8_t top, std::uint8_t right, std::uint8_t bottom, std::uint8_t attr);

}  // namespace exec
