#include "transfer/transmit.h"

#include "picker/file_picker.h"
#include "platform/console.h"
#include "platform/pick_list.h"
#include "platform/std_output.h"
#include "platform/windows.h"
#include "shell/program_state.h"
#include "transfer/ft_commands.h"
#include "transfer/transfer_run.h"
#include "transfer/transfer_tables.h"

namespace transfer {

using platform::String;
using platform::String79;

namespace {

// Every entry kind, subdirectories included.
constexpr std::uint8_t kAllEntries = 63;
// Handed to the file picker; the same values as the pick colour set.
constexpr platform::ColourSet kPickerColours{0x07, 0x07, 0x0F, 0x70, 0x0F, 0x78};

String79 PickedName;
String79 StartMask;
std::uint16_t PickedItem = 0;

// Everything up to and including the last '\' or ':'.
String79 DirectoryPart(const String79& name) {
  std::size_t end = name.Length();
  while (end > 0 && name[end - 1] != '\\' && name[end - 1] != ':') --end;
  return String79(name.View().substr(0, end));
}

// Collects names with the file picker until the user leaves it, a message
// ends the collecting, or the 23rd name is in. True when a message was shown.
bool CollectNames() {
  for (;;) {
    std::uint16_t result = picker::PickFile(StartMask, kAllEntries, 1, 1, 25, 1, kPickerColours,
                                            PickedName, PickedItem);
    const char* message = nullptr;
    switch (result) {
      case picker::kPickedOrLeft:
        if (!PickedName.Empty() && !InTransferList(PickedName)) {
          AddToTransferList(PickedName);
          platform::WriteInCurrentWindow(TransferList[TransferCount], TransferCount, 3, 7);
          StartMask = DirectoryPart(PickedName);
        }
        break;
      case picker::kPathNotFound: message = "Path not found"; break;
      case picker::kNoMatchingFiles: message = "No matching files"; break;
      case picker::kNewFile: break;
      case picker::kNoMemory: message = "Insufficient memory"; break;
      default: message = "DOS critial Error"; break;
    }
    if (result == picker::kNewFile) {
      // The same mask would answer the same at once: the message ends the
      // collecting like the others.
      String line = PickedName;
      line += " is a new file";
      platform::WriteLineOrDie(line);
      return true;
    }
    if (message != nullptr) {
      platform::WriteLineOrDie(message);
      return true;
    }
    if (PickedName.Empty() || TransferCount >= kMaxTransferNames) return false;
  }
}

}  // namespace

String TransmitConfirmText(std::uint16_t item) {
  return item == 1 ? "Transmit Files to Portfolio" : "Abort File Transmission";
}

void TransmitFiles() {
  platform::Window list_window = nullptr;
  if (!platform::CreateWindow(list_window, 45, 1, 80, 25, true, true, false, 7, 7, 7,
                              "Transmit List")) {
    platform::WriteLineOrDie("Insufficent Memory Error");
    return;
  }
  platform::ShowWindow(list_window);
  platform::TypeAhead = 1;
  shell::TakeMaskFromArguments();
  TransferCount = 0;
  PickedItem = 0;
  StartMask = shell::DirectoryMask;

  bool message_shown = CollectNames();

  if (TransferCount == 0) {
    // The message would vanish with the window at once: let the user read it.
    if (message_shown) {
      platform::WriteLineOrDie("Press any key");
      platform::ReadKey();
    }
  } else if (!platform::PickFromList(TransmitConfirmText, 2, 25, 10, 55, 14, true,
                                     shell::kPickColours, "File Transmission", shell::MenuChoice)) {
    platform::WriteLineOrDie("Insufficent Memory Error");
  } else if (platform::PickEndCommand == platform::kPickSelect && shell::MenuChoice == 1) {
    RunTransfers(list_window, "Transmitting", TransmitCommand);
  }
  RemoveAllWindows();
}

}  // namespace transfer
