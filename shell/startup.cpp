#include "dos.h"
#include "pick_list.h"
#include "std_output.h"
#include "video.h"
#include "windows.h"
#include "handheld_note.h"
#include "help_hook.h"
#include "keys_help.h"
#include "main_menu.h"
#include "menu_note.h"
#include "program_state.h"

namespace shell {

void StartUp() {
  // The screen and keyboard are the console that main installs; the DOS
  // file layer comes up with the drives and the critical-error hook.
  platform::dos::InitDrives();
  platform::dos::SetCriticalErrorHook(platform::dos::FailEveryCriticalError);
  platform::EnableListMouse();
  state::QuitRequested = false;
  state::DirectoryMask = "*.*";
  SetMenuNote(HandheldNote());
  platform::HelpHandler = state::ShowKeysHelp;
  platform::PickHelpTopic = state::kMenusAndLists;
}

void ShutDown() {
  while (platform::Window window = platform::RemoveTopWindow()) platform::FreeWindow(window);
  platform::WriteLineOrDie(kSignOffFirstLine);
  platform::WriteOrDie(kSignOffTermsLine);
}

}  // namespace shell
