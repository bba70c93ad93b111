#include "transmit.h"

#include "file_picker.h"
#include "path_ops.h"
#include "std_output.h"
#include "word_wrap.h"
#include "help_hook.h"
#include "keys_help.h"
#include "windows.h"
#include "program_state.h"
#include "ft_commands.h"
#include "not_transferred.h"
#include "transfer_run.h"
#include "transfer_tables.h"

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

// The message for a result of the file picker; empty for result 0.
String PickerMessage(std::uint16_t result) {
  switch (result) {
    case picker::kPickedOrLeft: return "";
    case picker::kPathNotFound: return "Path not found";
    case picker::kNoMatchingFiles: return "No matching files";
    case picker::kNewFile: {
      String line = PickedName;
      line += " is a new file";
      return line;
    }
    case picker::kNoMemory: return "Insufficient memory";
    case picker::kAccessDenied: return "Access denied";
    default: return "DOS critial Error";
  }
}

// Collects names with the file picker until the user leaves it, a message
// ends the collecting, or the 23rd name is in. Answers the message, if any.
// A new file ends the collecting too: the same mask would answer the same at
// once, without the user doing anything.
String CollectNames() {
  for (;;) {
    // F1 in the picker shows the picker's keys, elsewhere the lists'.
    platform::PickHelpTopic = state::kFilePicker;
    std::uint16_t result = picker::PickFile(StartMask, kAllEntries, 1, 1, 25, 1, kPickerColours,
                                            PickedName, PickedItem);
    platform::PickHelpTopic = state::kMenusAndLists;
    if (result != picker::kPickedOrLeft) return PickerMessage(result);
    if (PickedName.Empty()) return "";
    if (!InTransferList(PickedName)) {
      AddToTransferList(PickedName);
      platform::WriteInCurrentWindow(TransferList[TransferCount], TransferCount, 3, 7);
      // The directory part with its closing '\': all files of that directory.
      StartMask = picker::AppendSeparator(picker::PathDirectory(PickedName));
    }
    if (TransferCount >= kMaxTransferNames) return "";
  }
}

}  // namespace

String TransmitConfirmText(std::uint16_t item) {
  return item == 1 ? "Transmit Files to Portfolio" : "Abort File Transmission";
}

void TransmitFiles() {
  platform::Window list_window = nullptr;
  if (!OpenListWindow("Transmit List", false, list_window)) return;
  PickedItem = 0;
  StartMask = state::DirectoryMask;

  String message = CollectNames();
  if (TransferCount == 0) {
    // With nothing to send the windows go at once: let the user read it first.
    if (!message.Empty()) ShowMessageAndWait(message);
  } else {
    if (!message.Empty()) platform::WriteWrappedLineOrDie(message.View());
    if (Confirmed(TransmitConfirmText, "File Transmission")) {
      RunTransfers(list_window, "Transmitting", TransmitCommand);
      ReportTransfers(list_window);
    }
  }
  RemoveAllWindows();
}

}  // namespace transfer
