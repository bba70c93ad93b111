#pragma once
// Root reads and writes every folder whatever its mode, so a scenario about a
// folder that may not be read or written runs the program as the user
// nobody when the tests run as root (through setpriv).

#include <string>

#include "terminal.h"

namespace e2e {

// When this process is root, rewrites options so that options.program runs
// as nobody with its arguments: a copy of it, and of the interpreter and ft
// from its folder, made in copies (a folder of the test's, made open to
// everyone), so that it runs from a build tree that nobody may enter.
// Answers why that cannot be done (for a skipped test), or an empty string
// when options are ready to start. The folders on the way to copies and to
// what the program uses must let nobody in.
std::string StartAsNobodyWhenRoot(StartOptions& options, const std::string& copies);

}  // namespace e2e
