#include "run_in_window.h"

#include "last_output_line.h"
#include "window_output_handler.h"
#include "window_state.h"
#include "run_command.h"
#include "service_vector.h"
#include "video.h"

namespace exec {

constexpr std::int16_t kRejectedRectangle = 99;

std::int16_t RunInWindow(const platform::String& command, bool interpreter_flag, std::uint8_t left,
                         std::uint8_t top, std::uint8_t right, std::uint8_t bottom, std::uint8_t attr) {
  platform::String line = command;
  if (left > right || top > bottom || left == 0 || top == 0) return kRejectedRectangle;

  ForgetOutputLines();
  Window.WindowAttr = attr;
  Window.WindowLeft = static_cast<std::uint8_t>(left - 1);
  Window.WindowTop = static_cast<std::uint8_t>(top - 1);
  Window.WindowRight = static_cast<std::uint8_t>(right - 1);
  Window.WindowBottom = static_cast<std::uint8_t>(bottom - 1);

  // The screen cursor is read once; from here on WindowCursor is the authority.
  std::uint8_t row = 0;
  std::uint8_t column = 0;
  platform::ReadCursor(row, column);
  if (row < Window.WindowTop) row = Window.WindowTop;
  if (column < Window.WindowLeft) column = Window.WindowLeft;
  if (row > Window.WindowBottom) row = Window.WindowBottom;
  if (column > Window.WindowRight) column = Window.WindowRight;
  Window.WindowCursor = WindowCursorPosition{column, row};
  platform::SetCursor(row, column);

  Window.PreviousServiceHandler = platform::GetServiceVector();
  PreviousHandlerCopy = Window.PreviousServiceHandler;
  platform::SetServiceVector(WindowOutputHandler);

  // The child's terminal is as large as the rectangle, so that a line it
  // fits to its terminal (a progress line) fits the rectangle.
  platform::SetChildTerminalSize(right - left + 1, bottom - top + 1);
  int result = platform::RunCommand(line.View(), interpreter_flag);
  platform::SetChildTerminalSize(0, 0);

  platform::SetServiceVector(Window.PreviousServiceHandler);
  return static_cast<std::int16_t>(result);
}

}  // namespace exec
