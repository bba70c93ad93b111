// Quorvel: moves files between the PC and a Portfolio handheld by running the
// handheld's transfer utility FT once per file, from a full-screen menu.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "program_options.h"
#include "console.h"
#include "main_menu.h"
#include "program_state.h"
#include "terminal_check.h"
#include "terminal_console.h"

namespace {

constexpr int kExitNoTerminal = 1;
constexpr int kExitBadOption = 2;

// --help and --version answer on the standard output; a failed write is a
// failure like any other.
int Print(const std::string& text) {
  if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
    std::perror("quorvel: standard output");
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  shell::CommandLine command = shell::ParseCommandLine(argc, argv);
  switch (command.action) {
    case shell::CommandLine::Action::kHelp: return Print(shell::UsageText());
    case shell::CommandLine::Action::kVersion: return Print(shell::VersionText());
    case shell::CommandLine::Action::kBadOption:
      std::fprintf(stderr, "quorvel: unknown option '%s'\nTry 'quorvel --help'.\n", command.bad_option.c_str());
      return kExitBadOption;
    case shell::CommandLine::Action::kRun: break;
  }

  // Said before the terminal is touched in any way.
  std::string problem = platform::TerminalProblem(STDIN_FILENO, STDOUT_FILENO, std::getenv("TERM"));
  if (problem.empty() && !platform::InstallTerminalConsole()) problem = "cannot take over the terminal";
  if (!problem.empty()) {
    std::fprintf(stderr, "quorvel: %s\n", problem.c_str());
    return kExitNoTerminal;
  }
  state::SetArguments(command.argument_count, argv + command.first_argument);

  shell::StartUp();
  shell::RunMainMenu();
  shell::ShutDown();

  // The shell's screen comes back; what the program wrote on its own screen
  // outside any window (the sign-off, a message before it) is shown there.
  platform::ActiveConsole().Restore();
  shell::PrintOwnLines();
  return 0;
}
