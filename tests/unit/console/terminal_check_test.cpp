// Whether a terminal can be taken over, asked before anything is written to
// it: not a terminal, no type, an unknown type, a type that cannot move the
// cursor, and one that serves.

#include "terminal_check.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <string>

namespace platform {
namespace {

TEST(TerminalCheck, SaysWhyATerminalCannotBeUsed) {
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);

  struct Case {
    int input_fd;
    int output_fd;
    const char* term;
    std::string problem;
  };
  const Case cases[] = {
      {pipe_fds[0], slave, "xterm-256color", "standard input is not a terminal"},
      {slave, pipe_fds[1], "xterm-256color", "standard output is not a terminal"},
      {slave, slave, nullptr, "the terminal type is not set (TERM)"},
      {slave, slave, "", "the terminal type is not set (TERM)"},
      {slave, slave, "no-such-terminal", "unknown terminal type 'no-such-terminal'"},
      {slave, slave, "dumb", "terminal type 'dumb' cannot move the cursor"},
      {slave, slave, "xterm-256color", ""},
      {slave, slave, "linux", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term != nullptr ? c.term : "(unset)");
    EXPECT_EQ(TerminalProblem(c.input_fd, c.output_fd, c.term), c.problem);
  }
  // Nothing was written to the terminal.
  char byte;
  EXPECT_EQ(read(master, &byte, 0), 0);
  close(pipe_fds[0]);
  close(pipe_fds[1]);
  close(master);
  close(slave);
}

}  // namespace
}  // namespace platform
