#include "terminal_check.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

namespace platform {

std::string TerminalProblem(int input_fd, int output_fd, const char* term) {
  if (isatty(input_fd) == 0) return "standard input is not a terminal";
  if (isatty(output_fd) == 0) return "standard output is not a terminal";
  if (term == nullptr || *term == '\0') return "the terminal type is not set (TERM)";

  // Only the description is loaded; the terminal itself is not touched. The
  // library's own current terminal (none yet) is put back afterwards.
  TERMINAL* before = cur_term;
  int status = 0;
  if (setupterm(term, output_fd, &status) != OK) {
    set_curterm(before);
    if (status == -1) return "no terminal database to look up terminal type '" + std::string(term) + "'";
    return "unknown terminal type '" + std::string(term) + "'";
  }
  char* cup = tigetstr(const_cast<char*>("cup"));
  bool addressable = cup != nullptr && cup != reinterpret_cast<char*>(-1);
  TERMINAL* loaded = set_curterm(before);
  del_curterm(loaded);
  if (!addressable) return "terminal type '" + std::string(term) + "' cannot move the cursor";
  return "";
}

}  // namespace platform
