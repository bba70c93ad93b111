#include "transfer/receive.h"

#include "platform/pick_list.h"
#include "platform/std_output.h"
#include "platform/windows.h"
#include "shell/program_state.h"
#include "transfer/ft_commands.h"
#include "transfer/handheld_listing.h"
#include "transfer/transfer_run.h"
#include "transfer/transfer_tables.h"

namespace transfer {

using platform::String;

namespace {

std::uint16_t ListingRow = 1;

// Lets the user pick names from the listing into the list window until
// escape or the 23rd name.
void PickNames(platform::Window list_window) {
  platform::Window listing_window = nullptr;
  int bottom = ListingCount >= 19 ? 25 : ListingCount + 6;
  if (!platform::CreateWindow(listing_window, 5, 5, 25, bottom, true, true, true, 7, 7, 7,
                              "Portfolio Files")) {
    platform::WriteLineOrDie("Insufficent Memory Error");
    return;
  }
  shell::MenuChoice = 1;
  ListingRow = 1;
  platform::DrawListInWindow(listing_window, ListingItemText, ListingCount, shell::kPickColours,
                             shell::MenuChoice, ListingRow);
  bool done = false;
  while (!done && TransferCount < kMaxTransferNames) {
    platform::PickInWindow(listing_window, ListingItemText, ListingCount, shell::kPickColours,
                           false, shell::MenuChoice, ListingRow);
    if (platform::PickEndCommand != platform::kPickSelect) {
      done = true;
    } else if (!InTransferList(HandheldListing[shell::MenuChoice])) {
      AddToTransferList(HandheldListing[shell::MenuChoice]);
      platform::RaiseWindow(list_window);
      platform::WriteInCurrentWindow(TransferList[TransferCount], TransferCount, 3, 7);
      platform::RaiseWindow(listing_window);
    }
  }
  platform::RemoveTopWindow();
  platform::FreeWindow(listing_window);
}

}  // namespace

String ListingItemText(std::uint16_t item) { return HandheldListing[item]; }

String ReceiveConfirmText(std::uint16_t item) {
  return item == 1 ? "Receive Files from Portfolio" : "Abort File Reception";
}

void ReceiveFiles() {
  platform::Window list_window = nullptr;
  // The list window keeps its contents: the picking raises it and the
  // listing window in turn.
  if (!OpenListWindow("Receive List", true, list_window)) return;
  ReadHandheldListing();

  if (ListingCount == 0) {
    // Nothing to offer: say so in the list window and let the user read it.
    // A listing that failed is not passed off as an empty one.
    ShowMessageAndWait(ListingRunFailed() ? "No listing from the Portfolio" : "No matching files");
  } else {
    PickNames(list_window);
  }

  if (TransferCount > 0 && Confirmed(ReceiveConfirmText, "File Reception")) {
    RunTransfers(list_window, "Receiving", ReceiveCommand);
  }
  RemoveAllWindows();
}

}  // namespace transfer
