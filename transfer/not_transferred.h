#pragma once
// After the transfers: the names that were not transferred, each with why,
// in the window "Not transferred" on the left half of the screen, and a
// count on a bottom frame line until a key is pressed.

#include <string>
#include <string_view>

#include "short_string.h"
#include "windows.h"
#include "ft_outcome.h"

namespace transfer {

// The window's line for a name: its file-name part (the list window beside
// it shows the whole name), ": " and the reason.
platform::String NotTransferredLine(std::string_view name, const FtResult& result);

// "N of M failed - press any key" when N of the count results failed;
// "N of M not transferred - press any key" when none failed but N were not
// replaced or not tried; empty when every one was done.
std::string TransferCountLine(const FtResult* results, int count);

// Nothing when every name of the transfer list was done. Otherwise the run
// windows go, "Not transferred" lists the names that were not, and the
// count stands on the list window's bottom frame line when some failed, on
// the window "Not transferred"'s own when none did (the longer line does not
// fit the list window), until a key other than Ctrl-Break is pressed. The
// marks in the list window stay.
void ReportTransfers(platform::Window list_window);

}  // namespace transfer
