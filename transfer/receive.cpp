#include "receive.h"

#include <string>

#include "pick_list.h"
#include "std_output.h"
#include "windows.h"
#include "program_state.h"
#include "ft_commands.h"
#include "handheld_listing.h"
#include "not_transferred.h"
#include "transfer_run.h"
#include "transfer_tables.h"

namespace transfer {

using platform::String;

namespace {

std::uint16_t ListingRow = 1;

// Lets the user pick names from the listing into the list window until
// escape or the 23rd name.
void PickNames(platform::Window list_window) {
  platform::Window listing_window = nullptr;
  int bottom = ListingCount >= 19 ? 25 : ListingCount + 6;
  if (!platform::CreateWindow(listing_window,
                              {.outer = {.left = 5, .top = 5, .right = 25, .bottom = bottom},
                               .framed = true,
                               .keep_contents = true,
                               .header = "Portfolio Files"})) {
    platform::WriteLineOrDie("Insufficent Memory Error");
    return;
  }
  state::MenuChoice = 1;
  ListingRow = 1;
  platform::DrawListInWindow(listing_window, ListingItemText, ListingCount, state::kPickColours,
                             state::MenuChoice, ListingRow);
  bool done = false;
  while (!done && TransferCount < kMaxTransferNames) {
    platform::PickInWindow(listing_window, ListingItemText, ListingCount, state::kPickColours,
                           false, state::MenuChoice, ListingRow);
    if (platform::PickEndCommand != platform::kPickSelect) {
      done = true;
    } else if (!InTransferList(HandheldListing[state::MenuChoice])) {
      AddToTransferList(HandheldListing[state::MenuChoice]);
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
    if (ListingFailure().empty()) {
      ShowMessageAndWait("No matching files");
    } else {
      std::string message = "No listing from the Portfolio: ";
      message += ListingFailure();
      ShowMessageAndWait(message);
    }
  } else {
    PickNames(list_window);
  }

  if (TransferCount > 0 && Confirmed(ReceiveConfirmText, "File Reception")) {
    RunTransfers(list_window, "Receiving", ReceiveCommand);
    ReportTransfers(list_window);
  }
  RemoveAllWindows();
}

}  // namespace transfer
