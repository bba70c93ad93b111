#pragma once
// Whether the program can take over a terminal at all, asked before anything
// is written to it: standard input and output must be a terminal whose type
// the terminal database knows and which can put the cursor on any cell.

#include <string>

namespace platform {

// Empty when the terminal is usable, otherwise one line that says why, for
// "quorvel: " to go before it. term is the terminal type (TERM), nullptr
// when unset. Writes nothing to either descriptor.
std::string TerminalProblem(int input_fd, int output_fd, const char* term);

}  // namespace platform
