/*
 * Asks on standard output and takes one key from standard input. The shorter AskOverwrite passes a
 * fresh record, so it never offers A. With the longer one, an A stays in the caller's record and
 * answers later calls unasked.
 */
#include "overwrite_question.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "held_terminal.h"
#include "safe_write.h"

namespace handheld {

namespace {

// One key from the terminal on the standard input, without waiting for Enter.
// A signal that ends ft meanwhile leaves the terminal as it found it.
bool ReadKey(char& key) {
  termios saved {};
  if (tcgetattr(STDIN_FILENO, &saved) != 0) return false;
  GuardEndingSignals();
  HoldTerminal(STDIN_FILENO, saved);
  termios raw = saved;
  // Without ICANON a key arrives before Enter; without ECHO it stays unseen until AskOverwrite
  // prints the answer it took.
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  ssize_t n;
  do {
    n = read(STDIN_FILENO, &key, 1);
  } while (n < 0 && errno == EINTR);
  ReleaseTerminal();
  return n == 1;
}

}  // namespace

bool AskOverwrite(const std::string& name, bool answer_without_terminal) {
  OverwriteAnswers one_file;
  return AskOverwrite(name, answer_without_terminal, one_file);
}

bool AskOverwrite(const std::string& name, bool answer_without_terminal, OverwriteAnswers& answers) {
  if (!isatty(STDIN_FILENO)) return answer_without_terminal;
  if (answers.all) return true;
  std::string question = name + (answers.several ? " exists. Overwrite (Y/N/A)?" : " exists. Overwrite (Y/N)?");
  std::fwrite(question.data(), 1, question.size(), stdout);
  std::fflush(stdout);
  char key = 0;
  bool read = ReadKey(key);
  bool all = read && answers.several && (key == 'a' || key == 'A');
  // Any other key, end of input or a failed read means no; so does A when several is false.
  bool yes = all || (read && (key == 'y' || key == 'Y'));
  answers.all = all;
  std::fputs(all ? "A\r\n" : yes ? "Y\r\n" : "N\r\n", stdout);
  std::fflush(stdout);
  return yes;
}

}  // namespace handheld
