/*
 * Takes a batch from an empty list window through confirmation to one FT run per name.
 * OpenListWindow has to come first, since it resets the count under which the caller then collects
 * names in TransferList. RunTransfers reads that list and leaves an outcome per name in
 * TransferResults for the report, and RemoveAllWindows closes whatever is still open.
 */
#include "transfer_run.h"

#include <string_view>

#include "console.h"
#include "keys.h"
#include "run_command.h"
#include "std_output.h"
#include "word_wrap.h"
#include "program_state.h"
#include "ft_outcome.h"
#include "transfer_tables.h"

namespace transfer {

namespace {
// The inside of the run window that spans columns 1 to 80, rows 20 to 25.
constexpr std::uint8_t kRunLeft = 2, kRunTop = 21, kRunRight = 79, kRunBottom = 24;
}  // namespace

bool OpenListWindow(std::string_view header, bool keep_contents, platform::Window& list_window) {
  if (!platform::CreateWindow(list_window,
                              {.outer = {.left = 45, .top = 1, .right = 80, .bottom = 25},
                               .framed = true,
                               .keep_contents = keep_contents,
                               .header = header})) {
    platform::WriteLineOrDie("Insufficent Memory Error");
    return false;
  }
  platform::ShowWindow(list_window);
  platform::TypeAhead = 1;
  state::TakeMaskFromArguments();
  // Only the count is reset: older names stay in the table, beyond the entries in use.
  TransferCount = 0;
  return true;
}

bool Confirmed(platform::ItemTextFn confirm_text, std::string_view header) {
  if (!platform::PickFromList(confirm_text, 2, 25, 10, 55, 14, true, state::kPickColours, header,
                              state::MenuChoice)) {
    platform::WriteLineOrDie("Insufficent Memory Error");
    return false;
  }
  // Both tests are needed: leaving the menu without select means no, whatever MenuChoice holds,
  // and selecting item 2 is the abort.
  return platform::PickEndCommand == platform::kPickSelect && state::MenuChoice == 1;
}

void ShowMessageAndWait(std::string_view message) {
  platform::WriteWrappedLineOrDie(message);
  platform::WriteLineOrDie("Press any key");
  // A Ctrl-Break pressed once more while a stopped run was ending must not
  // take the message away before it is read.
  while (platform::ReadKey() == platform::key::kCtrlBreak) {
  }
}

void RunTransfers(platform::Window list_window, std::string_view header,
                  platform::String (*command_for)(std::string_view name)) {
  // Filled before the first run, so a stop at name 3 of 5 leaves 4 and 5 as not tried instead of
  // showing an earlier batch's results. TransferCount must not exceed kMaxTransferNames, the last
  // index of TransferResults.
  for (int i = 1; i <= TransferCount; ++i) TransferResults[i] = {FtOutcome::kNotTried, "not tried"};
  for (int i = 1; i <= TransferCount; ++i) {
    FtResult& result = TransferResults[i];
    bool stopped = false;
    platform::Window run_window = nullptr;
    // Without its window the run is not started: its name is marked as failed.
    if (platform::CreateWindow(run_window,
                               {.outer = {.left = 1, .top = 20, .right = 80, .bottom = 25},
                                .framed = true,
                                .header = header}) &&
        platform::ShowWindow(run_window)) {
      result = RunFtInWindow(command_for(TransferList[i]), kRunLeft, kRunTop, kRunRight, kRunBottom);
      stopped = platform::LastRunStopped();
    } else {
      // A window that was created but could not be shown still has to be released. stopped stays
      // false here, so the next name is tried.
      platform::FreeWindow(run_window);
      result = {FtOutcome::kFailed, "no memory for its window"};
    }
    bool worked = result.outcome == FtOutcome::kDone;
    char mark = static_cast<char>(worked ? kDoneMark : kFailedMark);
    // Row i already holds the name from column 3; the mark goes in column 1, before a stop leaves
    // the loop.
    platform::WriteInWindow(list_window, std::string_view(&mark, 1), i, 1, 7);
    if (stopped) break;
  }
}

void RemoveAllWindows() {
  while (platform::Window window = platform::RemoveTopWindow()) platform::FreeWindow(window);
}

}  // namespace transfer
