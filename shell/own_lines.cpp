/*
 * Copies the screen's rows, from the top to the cursor's, to the standard output as UTF-8 lines.
 */
#include <cstdio>
#include <source_location>
#include <string>

#include "cp437.h"
#include "runtime_error.h"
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

// Three bytes reach U+FFFF, enough for code page 437's characters: U+2550, the double horizontal
// line, becomes E2 95 90.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}
}  // namespace

void PrintOwnLines() {
  std::uint8_t cursor_row, cursor_column;
  platform::ReadCursor(cursor_row, cursor_column);
  // The cursor's row counts from 0 and is included: a cursor on row 2 prints three lines.
  for (int row = 0; row <= cursor_row; ++row) {
    std::string line;
    // Trailing blanks are dropped whatever their colour; a blank row ends at 0 and prints as an
    // empty line.
    int end = platform::kScreenColumns;
    while (end > 0 && platform::ReadCell(row, end - 1).ch == ' ') --end;
    for (int column = 0; column < end; ++column) {
      AppendUtf8(line, platform::Cp437ToUnicode(platform::ReadCell(row, column).ch));
    }
    line += '\n';
    if (std::fputs(line.c_str(), stdout) < 0) WriteFailed();
  }
  // fputs may only fill the buffer, so a full disk can first show here.
  if (std::fflush(stdout) != 0) WriteFailed();
}

}  // namespace shell
