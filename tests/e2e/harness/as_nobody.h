#pragma once
// Root reads and writes every folder whatever its mode, so a scenario about a
// folder that may not be read or written runs the program as the user
// nobody when the tests run as root (through setpriv).

#include <string>

#include "terminal.h"

namespace e2e {

// When this process is root, rewrites options so that options.program runs
// as nobody with its arguments. Answers why that cannot be done (for a
// skipped test), or an empty string when options are ready to start. The
// folders on the way to what the program uses must let nobody in.
std::string StartAsNobodyWhenRoot(StartOptions& options);

}  // namespace e2e
