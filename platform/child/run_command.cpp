/*
 * Turns a command line into a running child and keeps its outcome for later queries. RunCommand
 * picks the interpreter or the line's first word, starts the child with an adjusted environment
 * and pumps it until it has ended. The outcome and the terminal size are file-wide: each run
 * replaces the outcome, while the size holds until it is set again.
 */
#include "run_command.h"

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "child_path.h"
#include "child_process.h"
#include "child_pump.h"
#include "dos.h"
#include "interpreter_path.h"
#include "video.h"

extern char** environ;

namespace platform {

namespace {

int last_exit_code = -1;
bool last_run_stopped = false;
int child_columns = kScreenColumns;
int child_rows = kScreenRows;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::vector<std::string> SplitAtBlanks(std::string_view text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    std::size_t start = i;
    while (i < text.size() && !IsBlank(text[i])) ++i;
    // Runs of blanks make no empty words, and quotes have no special meaning: a "b c" gives three
    // words.
    if (i > start) words.emplace_back(text.substr(start, i - start));
  }
  return words;
}

// A host path as it stands, a DOS name through the drive mapping.
int ProgramPath(const std::string& name, std::string& host_path) {
  if (!name.empty() && name[0] == '/') {
    host_path = name;
    return 0;
  }
  return dos::ResolvePath(name, host_path);
}

// COMSPEC, or the interpreter built with the program.
int InterpreterPath(std::string& host_path) {
  const char* comspec = std::getenv("COMSPEC");
  if (comspec != nullptr) return ProgramPath(comspec, host_path);
  std::string self = RunningProgramPath();
  if (self.empty()) return dos::kFileNotFound;
  host_path = BuiltInInterpreter(self, QUORVEL_HELPER_FOLDER);
  return 0;
}

// The program's environment with TERM=dumb (the child's terminal is ours)
// and the program's own folder on PATH (child_path.h).
std::vector<std::string> ChildEnvironment() {
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string_view text(*entry);
    // The old entries are left out so that the child does not get two values for one name.
    if (text.substr(0, 5) != "TERM=" && text.substr(0, 5) != "PATH=") env.emplace_back(text);
  }
  env.emplace_back("TERM=dumb");
  std::string self = RunningProgramPath();
  const char* path = std::getenv("PATH");
  // With the own folder unknown, PATH passes through unchanged, and an unset one stays unset.
  if (self.empty()) {
    if (path != nullptr) env.emplace_back(std::string("PATH=") + path);
  } else {
    env.emplace_back("PATH=" + PathWithFolderLast(path, FolderOf(self)));
  }
  return env;
}

}  // namespace

int RunCommand(std::string_view line, bool interpreter_flag) {
  // Reset before anything can fail, so a failed load never shows the previous run's outcome.
  last_exit_code = -1;
  last_run_stopped = false;
  std::string path;
  std::vector<std::string> argv;
  int error;
  if (interpreter_flag || SplitAtBlanks(line).empty()) {
    error = InterpreterPath(path);
    // The tail stays one argument, inner blanks included: "dir /w" gives argv[1] "/C dir /w".
    argv = {path, "/C " + std::string(line)};
  } else {
    argv = SplitAtBlanks(line);
    error = ProgramPath(argv[0], path);
  }
  if (error != 0) return error;

  PtyChild child;
  error = child.Start(path, argv, ChildEnvironment(), child_columns, child_rows);
  if (error != 0) return error;
  last_run_stopped = PumpChild(child);
  // PumpChild leaves its loop only after the child is reaped, so the exit code is final here.
  last_exit_code = child.ExitCode();
  return 0;
}

int LastChildExitCode() { return last_exit_code; }

bool LastRunStopped() { return last_run_stopped; }

void SetChildTerminalSize(int columns, int rows) {
  // One unusable dimension resets both: 100 x 0 gives the default columns too, not 100.
  bool reset = columns <= 0 || rows <= 0;
  child_columns = reset ? kScreenColumns : columns;
  child_rows = reset ? kScreenRows : rows;
}

}  // namespace platform
