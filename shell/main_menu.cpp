/*
 * Runs the main menu as a loop that lasts until state::QuitRequested is set. Each round shows the
 * note, lets the pick list take a choice into state::MenuChoice, and hands that choice to a
 * transfer or the mask editor.
 */
#include "main_menu.h"

#include "menu_note.h"
#include "pick_list.h"
#include "std_output.h"
#include "windows.h"
#include "program_state.h"
#include "receive.h"
#include "transmit.h"

namespace shell {

using platform::String;

// Item 3 is built anew on each call, so a mask just edited shows when the menu next asks for it.
String MainMenuText(std::uint16_t item) {
  switch (item) {
    case 1: return "Transmit to Portfolio";
    case 2: return "Receive from Portfolio";
    case 3: {
      String text = "Directory Mask : ";
      text += state::DirectoryMask;
      return text;
    }
    default: return "Quit";
  }
}

void RunMainMenu() {
  while (!state::QuitRequested) {
    ShowMenuNote();
    bool picked = platform::PickFromList(MainMenuText, 4, 25, 10, 55, 16, true, state::kPickColours,
                                         "Quorvel v1.1", state::MenuChoice);
    // Cleared before the result is looked at, so the bottom row is back before a message or
    // transfer draws.
    ClearMenuNote();
    if (!picked) {
      // Nothing has been freed, so the menu would fail again at once: end
      // the run here rather than retry for ever.
      platform::WriteLineOrDie("Insufficent Memory Error");
      state::QuitRequested = true;
      continue;
    }
    if (platform::PickEndCommand != platform::kPickSelect) {
      state::QuitRequested = true;
      continue;
    }
    switch (state::MenuChoice) {
      case 1: transfer::TransmitFiles(); break;
      case 2: transfer::ReceiveFiles(); break;
      case 3: EditDirectoryMask(); break;
      case 4: state::QuitRequested = true; break;
      default: break;
    }
  }
}

}  // namespace shell
