// A child's console output through the windowed run's service handler.
// Input: seven bytes that choose the rectangle (anywhere on the screen), the
// cursor inside it and the attribute, then chunks of [kind][length][bytes]:
// the kind picks the service the bytes arrive by (40h on handle 1 or 2, 02h,
// 06h, 09h, or one that is passed on). After every call: no cell outside the
// rectangle has changed, the cursor is inside it and on the screen cursor,
// the rectangle is unchanged, the registers come back as promised, and the
// run's last line holds no line-ending or erasing character and ends in no
// blank.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "last_output_line.h"
#include "window_output_handler.h"
#include "window_state.h"
#include "fuzz_check.h"
#include "service_vector.h"
#include "video.h"

namespace {

using exec::Window;

int passed_on = 0;
platform::Registers passed_registers;

// The handler in force before the run: it must get every other service
// exactly as the child left it; it writes nothing.
void PreviousHandler(platform::Registers& registers) {
  ++passed_on;
  passed_registers = registers;
  registers.carry = true;
}

platform::Cell outside_before[platform::kScreenRows][platform::kScreenColumns];

bool Inside(int row, int column) {
  return row >= Window.WindowTop && row <= Window.WindowBottom && column >= Window.WindowLeft &&
         column <= Window.WindowRight;
}

void CheckState(const exec::WindowState& start) {
  FUZZ_CHECK(Window.WindowLeft == start.WindowLeft && Window.WindowTop == start.WindowTop &&
                 Window.WindowRight == start.WindowRight && Window.WindowBottom == start.WindowBottom &&
                 Window.WindowAttr == start.WindowAttr,
             "the rectangle changed");
  FUZZ_CHECK(Inside(Window.WindowCursor.row, Window.WindowCursor.column), "the cursor left the rectangle");
  FUZZ_CHECK(platform::Video().cursor_row == Window.WindowCursor.row &&
                 platform::Video().cursor_column == Window.WindowCursor.column,
             "the screen cursor is not on the window cursor");
  // Whole rows above and below the rectangle, the two sides beside it.
  const platform::VideoMemory& video = platform::Video();
  for (int row = 0; row < platform::kScreenRows; ++row) {
    const platform::Cell* now = video.cells[row];
    const platform::Cell* before = outside_before[row];
    bool same = true;
    if (row < Window.WindowTop || row > Window.WindowBottom) {
      same = std::memcmp(now, before, sizeof video.cells[row]) == 0;
    } else {
      const std::size_t right_from = Window.WindowRight + 1u;
      same = std::memcmp(now, before, Window.WindowLeft * sizeof(platform::Cell)) == 0 &&
             std::memcmp(now + right_from, before + right_from,
                         (platform::kScreenColumns - right_from) * sizeof(platform::Cell)) == 0;
    }
    FUZZ_CHECK(same, "a cell outside the rectangle changed");
  }
  const std::string last_line = exec::LastOutputLine();
  for (const char byte : last_line) {
    const unsigned char ch = static_cast<unsigned char>(byte);
    FUZZ_CHECK(ch != '\r' && ch != '\n' && ch != '\b' && ch != '\a' && ch != '\t', "the last line holds a control character");
  }
  FUZZ_CHECK(last_line.empty() || last_line.back() != ' ', "the last line ends in a blank");
}

// Calls the handler with in and checks what it answers.
void Call(const platform::Registers& in, bool shown) {
  platform::Registers out = in;
  int passed_before = passed_on;
  exec::WindowOutputHandler(out);
  if (!shown) {
    FUZZ_CHECK(passed_on == passed_before + 1, "a service was neither shown nor passed on");
    FUZZ_CHECK(passed_registers.ah == in.ah && passed_registers.al == in.al && passed_registers.bx == in.bx &&
                   passed_registers.cx == in.cx && passed_registers.dx == in.dx &&
                   passed_registers.ds_dx == in.ds_dx,
               "a service was passed on with other registers");
    FUZZ_CHECK(out.carry, "the previous handler's answer did not reach the child");
    return;
  }
  FUZZ_CHECK(passed_on == passed_before, "console output was passed on");
  FUZZ_CHECK(!out.carry, "console output failed");
  FUZZ_CHECK(out.bx == in.bx && out.cx == in.cx && out.dx == in.dx && out.ds_dx == in.ds_dx,
             "console output changed a register");
  if (in.ah == platform::service::kWriteHandle) {
    FUZZ_CHECK(out.ax() == in.cx, "40h did not answer the count written");
  } else {
    FUZZ_CHECK(out.ax() == in.ax(), "console output changed AX");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 7) return 0;
  const std::uint8_t left = data[0] % platform::kScreenColumns;
  const std::uint8_t top = data[1] % platform::kScreenRows;
  const std::uint8_t right = static_cast<std::uint8_t>(left + data[2] % (platform::kScreenColumns - left));
  const std::uint8_t bottom = static_cast<std::uint8_t>(top + data[3] % (platform::kScreenRows - top));
  const std::uint8_t column = static_cast<std::uint8_t>(left + data[4] % (right - left + 1));
  const std::uint8_t row = static_cast<std::uint8_t>(top + data[5] % (bottom - top + 1));

  // A screen whose every cell differs from its neighbours, so that a move or
  // a stray write shows.
  platform::ResetVideo();
  for (int r = 0; r < platform::kScreenRows; ++r) {
    for (int c = 0; c < platform::kScreenColumns; ++c) {
      platform::Cell cell{static_cast<std::uint8_t>(r * platform::kScreenColumns + c),
                          static_cast<std::uint8_t>(r * 7 + c)};
      platform::WriteCell(r, c, cell);
      outside_before[r][c] = cell;
    }
  }
  Window = exec::WindowState{nullptr, {column, row}, left, top, right, bottom, data[6]};
  platform::SetCursor(row, column);
  exec::PreviousHandlerCopy = PreviousHandler;
  exec::ForgetOutputLines();
  const exec::WindowState start = Window;

  std::size_t at = 7;
  while (at < size) {
    const std::uint8_t kind = data[at++];
    std::size_t length = at < size ? data[at++] : 0;
    if (length > size - at) length = size - at;
    const std::uint8_t* bytes = data + at;
    at += length;

    platform::Registers in;
    in.al = kind;
    in.bx = 1;
    in.dx = 0x5A00;
    in.carry = true;
    switch (kind % 8) {
      case 0:
      case 1: {  // a child's write to its console, as every byte of it arrives
        in.ah = platform::service::kWriteHandle;
        in.bx = static_cast<std::uint16_t>(1 + kind % 2);
        in.cx = static_cast<std::uint16_t>(length);
        in.ds_dx = bytes;
        Call(in, true);
        break;
      }
      case 2:
      case 3:  // one character a call, DL = FFh being keyboard input for 06h
        for (std::size_t i = 0; i < length; ++i) {
          in.ah = kind % 8 == 2 ? platform::service::kDisplayOutput : platform::service::kDirectConsoleIo;
          in.set_dl(bytes[i]);
          Call(in, !(in.ah == platform::service::kDirectConsoleIo && bytes[i] == 0xFF));
          CheckState(start);
        }
        break;
      case 4: {  // a string up to "$"
        std::vector<std::uint8_t> text(bytes, bytes + length);
        text.push_back('$');
        in.ah = platform::service::kDisplayString;
        in.ds_dx = text.data();
        Call(in, true);
        break;
      }
      case 5: {  // a write to a handle that is not the console
        in.ah = platform::service::kWriteHandle;
        in.bx = static_cast<std::uint16_t>(3 + kind);
        in.cx = static_cast<std::uint16_t>(length);
        in.ds_dx = bytes;
        Call(in, false);
        break;
      }
      default: {  // any other service
        std::uint8_t ah = length > 0 ? bytes[0] : kind;
        if (ah == platform::service::kDisplayOutput || ah == platform::service::kDirectConsoleIo ||
            ah == platform::service::kDisplayString || ah == platform::service::kWriteHandle) {
          ah = 0x30;
        }
        in.ah = ah;
        in.ds_dx = bytes;
        Call(in, false);
        break;
      }
    }
    CheckState(start);
  }
  return 0;
}
