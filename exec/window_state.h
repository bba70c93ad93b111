#pragma once
// The state of a windowed run: the handler that was in force when the run
// began, the window's own cursor and the rectangle, all 0-based screen
// coordinates. One instance; runs are never nested.

#include <cstdint>

#include "service_vector.h"

namespace exec {

struct WindowCursorPosition {
  std::uint8_t column;
  std::uint8_t row;
};

struct WindowState {
  platform::ServiceHandler PreviousServiceHandler;
  WindowCursorPosition WindowCursor;
  std::uint8_t WindowLeft;
  std::uint8_t WindowTop;
  std::uint8_t WindowRight;
  std::uint8_t WindowBottom;
  std::uint8_t WindowAttr;
};

extern WindowState Window;

}  // namespace exec
