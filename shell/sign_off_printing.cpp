#include <cstdio>
#include <source_location>
#include <string>

#include "cp437.h"
#include "runtime_error.h"
#include "utf8.h"
#include "video.h"
#include "main_menu.h"

namespace shell {

namespace {

constexpr int kWriteFault = 101;

// The sign-off's write is checked like every other: a failure is a run-time
// error (101, a write fault), reported on the standard error.
[[noreturn]] void WriteFailed(std::source_location where = std::source_location::current()) {
  platform::RuntimeError(kWriteFault, "write of the sign-off to the standard output", where);
}
}  // namespace

void PrintOwnLines() {
  std::uint8_t cursor_row, cursor_column;
  platform::ReadCursor(cursor_row, cursor_column);
  for (int row = 0; row <= cursor_row; ++row) {
    std::string line;
    int end = platform::kScreenColumns;
    while (end > 0 && platform::ReadCell(row, end - 1).ch == ' ') --end;
    for (int column = 0; column < end; ++column) {
      line += platform::EncodeUtf8(platform::Cp437ToUnicode(platform::ReadCell(row, column).ch)).View();
    }
    line += '\n';
    if (std::fputs(line.c_str(), stdout) < 0) WriteFailed();
  }
  if (std::fflush(stdout) != 0) WriteFailed();
}

}  // namespace shell
