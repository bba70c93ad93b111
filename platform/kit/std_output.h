#pragma once
// The program's standard output: text shown in the current window's inside
// (the whole screen when there is none) at the cursor, in the current text
// attribute. It wraps at the inside's right edge, and a line feed on the
// inside's last row scrolls the inside up. Every write answers an error
// number, 0 when it worked.

#include <source_location>
#include <string_view>

namespace platform {

int StdWrite(std::string_view text);
// text followed by a line end (CR LF).
int StdWriteLine(std::string_view text);

// The same, ending the program with a run-time error when the write fails.
void WriteOrDie(std::string_view text, std::source_location where = std::source_location::current());
void WriteLineOrDie(std::string_view text,
                    std::source_location where = std::source_location::current());

// Makes every following write fail with error (0: writes work again), the way
// a closed or broken output would. For the tests of the error paths.
void SetStdOutputError(int error);

}  // namespace platform
