#pragma once
// Carries out a command line's redirections on the interpreter's own
// standard input and output, the files named by DOS names through the drive
// mapping, so that the program started next inherits them.

#include <vector>

#include "command_line.h"

namespace platform::interpreter {

// False when a file cannot be opened; message then tells why.
bool ApplyRedirections(const std::vector<Redirection>& redirections, const char*& message);

}  // namespace platform::interpreter
