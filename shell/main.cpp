// Quorvel: moves files between the PC and a Portfolio handheld by running the
// handheld's transfer utility FT once per file, from a full-screen menu.

#include "console.h"
#include "terminal_console.h"
#include "main_menu.h"
#include "program_state.h"

int main(int argc, char** argv) {
  state::SetArguments(argc - 1, argv + 1);
  platform::InstallTerminalConsole();

  shell::StartUp();
  shell::RunMainMenu();
  shell::ShutDown();

  // The shell's screen comes back; what the program wrote on its own screen
  // outside any window (the sign-off, a message before it) is shown there.
  platform::ActiveConsole().Restore();
  shell::PrintOwnLines();
  return 0;
}
