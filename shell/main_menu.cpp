#include "shell/main_menu.h"

#include "platform/pick_list.h"
#include "platform/std_output.h"
#include "platform/windows.h"
#include "shell/program_state.h"
#include "transfer/receive.h"
#include "transfer/transmit.h"

namespace shell {

using platform::String;

String MainMenuText(std::uint16_t item) {
  switch (item) {
    case 1: return "Transmit to Portfolio";
    case 2: return "Receive from Portfolio";
    case 3: {
      String text = "Directory Mask : ";
      text += DirectoryMask;
      return text;
    }
    default: return "Quit";
  }
}

void RunMainMenu() {
  while (!QuitRequested) {
    if (!platform::PickFromList(MainMenuText, 4, 25, 10, 55, 16, true, kPickColours,
                                "Quorvel v1.1", MenuChoice)) {
      // Nothing has been freed, so the menu would fail again at once: end
      // the run here rather than retry for ever.
      platform::WriteLineOrDie("Insufficent Memory Error");
      QuitRequested = true;
      continue;
    }
    if (platform::PickEndCommand != platform::kPickSelect) {
      QuitRequested = true;
      continue;
    }
    switch (MenuChoice) {
      case 1: transfer::TransmitFiles(); break;
      case 2: transfer::ReceiveFiles(); break;
      case 3: EditDirectoryMask(); break;
      case 4: QuitRequested = true; break;
      default: break;
    }
  }
}

}  // namespace shell
