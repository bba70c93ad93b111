#pragma once
// The state of a windowed run: the handler that was in force when the run
// began, the window's own cursor and the rectangle, all 0-based screen
// coordinates. One instance; runs are never nested.

#include <cstddef>
#include <cstdint>

#include "service_vector.h"

namespace exec {

struct WindowCursorPosition {
  std::uint8_t column;
  std::uint8_t row;
};

// Column before row, and the corners in this order, so that the cursor, the
// top-left and the bottom-right corner each read as one word with the column
// in the low byte: the form in which the video services take them.
struct WindowState {
  platform::ServiceHandler PreviousServiceHandler;
  WindowCursorPosition WindowCursor;
  std::uint8_t WindowLeft;
  std::uint8_t WindowTop;
  std::uint8_t WindowRight;
  std::uint8_t WindowBottom;
  std::uint8_t WindowAttr;
};

static_assert(offsetof(WindowState, WindowLeft) == offsetof(WindowState, WindowCursor) + 2);
static_assert(offsetof(WindowState, WindowTop) == offsetof(WindowState, WindowLeft) + 1);
static_assert(offsetof(WindowState, WindowRight) == offsetof(WindowState, WindowTop) + 1);
static_assert(offsetof(WindowState, WindowBottom) == offsetof(WindowState, WindowRight) + 1);
static_assert(offsetof(WindowState, WindowAttr) == offsetof(WindowState, WindowBottom) + 1);

extern WindowState Window;

}  // namespace exec
