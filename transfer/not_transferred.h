#pragma once
// After the transfers: the names that were not transferred, each with why,
// in the window "Not transferred" across the screen's whole width, and a
// count on its bottom frame line until a key is pressed.

#include <string>
#include <string_view>
#include <vector>

#include "short_string.h"
#include "windows.h"
#include "ft_outcome.h"

namespace transfer {

// The inside of the window "Not transferred": columns 2 to 79.
inline constexpr int kReportWidth = 78;

// The window's line for a name: its file-name part, ": " and the reason.
std::string NotTransferredLine(std::string_view name, const FtResult& result);

// One row of the window's inside: text shown from column indent + 1.
struct ReportRow {
  int indent = 0;
  std::string text;
};

// A name's line in rows of kReportWidth, wrapped at words: the rows after
// the first stand under the reason's start (under the middle of the inside
// at most, so that a long name leaves the reason room).
std::vector<ReportRow> NotTransferredRows(std::string_view name, const FtResult& result);

// "N of M failed - press any key" when N of the count results failed;
// "N of M not transferred - press any key" when none failed but N were not
// replaced or not tried; empty when every one was done. With scrolls, the
// words after the dash say how to scroll and to go on instead.
std::string TransferCountLine(const FtResult* results, int count, bool scrolls = false);

// Nothing when every name of the transfer list was done. Otherwise the run
// windows go, and "Not transferred" lists the names that were not, over the
// list window and its marks (the batch is over), with the count on its
// bottom frame line. When its rows fit the screen, any key other than
// Ctrl-Break goes on; when they do not, the list keys scroll them, and Esc
// or Enter goes on.
void ReportTransfers(platform::Window list_window);

}  // namespace transfer
