#include "transfer_run.h"

#include <cstdio>
#include <string_view>

#include "run_in_window.h"
#include "console.h"
#include "keys.h"
#include "run_command.h"
#include "std_output.h"
#include "program_state.h"
#include "transfer_tables.h"

namespace transfer {

namespace {
// The inside of the run window that spans columns 1 to 80, rows 20 to 25.
constexpr std::uint8_t kRunLeft = 2, kRunTop = 21, kRunRight = 79, kRunBottom = 24;
constexpr std::uint8_t kRunAttr = 7;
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
  TransferCount = 0;
  return true;
}

bool Confirmed(platform::ItemTextFn confirm_text, std::string_view header) {
  if (!platform::PickFromList(confirm_text, 2, 25, 10, 55, 14, true, state::kPickColours, header,
                              state::MenuChoice)) {
    platform::WriteLineOrDie("Insufficent Memory Error");
    return false;
  }
  return platform::PickEndCommand == platform::kPickSelect && state::MenuChoice == 1;
}

void ShowMessageAndWait(std::string_view message) {
  platform::WriteLineOrDie(message);
  platform::WriteLineOrDie("Press any key");
  // A Ctrl-Break pressed once more while a stopped run was ending must not
  // take the message away before it is read.
  while (platform::ReadKey() == platform::key::kCtrlBreak) {
  }
}

int RunTransfers(platform::Window list_window, std::string_view header,
                 platform::String (*command_for)(std::string_view name)) {
  int worked_count = 0;
  for (int i = 1; i <= TransferCount; ++i) {
    bool worked = false;
    bool stopped = false;
    platform::Window run_window = nullptr;
    // Without its window the run is not started: its name is marked as failed.
    if (platform::CreateWindow(run_window,
                               {.outer = {.left = 1, .top = 20, .right = 80, .bottom = 25},
                                .framed = true,
                                .header = header}) &&
        platform::ShowWindow(run_window)) {
      int result = exec::RunInWindow(command_for(TransferList[i]), true, kRunLeft, kRunTop,
                                     kRunRight, kRunBottom, kRunAttr);
      stopped = result == 0 && platform::LastRunStopped();
      worked = result == 0 && !stopped && platform::LastChildExitCode() == 0;
    } else {
      platform::FreeWindow(run_window);
    }
    char mark = static_cast<char>(worked ? kDoneMark : kFailedMark);
    platform::WriteInWindow(list_window, std::string_view(&mark, 1), i, 1, 7);
    if (worked) ++worked_count;
    if (stopped) break;
  }
  return TransferCount - worked_count;
}

void ReportFailures(platform::Window list_window, int failed) {
  if (failed <= 0) return;
  // The run windows go first (the list window was made before them), so
  // that the whole list window shows.
  while (platform::TopWindow() != nullptr && platform::TopWindow() != list_window) {
    platform::Window run_window = platform::RemoveTopWindow();
    platform::FreeWindow(run_window);
  }
  char text[48];
  std::snprintf(text, sizeof text, " %d of %d failed - press any key ", failed, static_cast<int>(TransferCount));
  std::string_view line = text;
  const platform::Rect& outer = list_window->outer;
  int column = outer.left + 1 + (outer.Width() - 2 - static_cast<int>(line.size())) / 2;
  for (char ch : line) {
    platform::PutWindowCell(list_window, outer.bottom, column++,
                            platform::Cell{static_cast<std::uint8_t>(ch), list_window->frame_attr});
  }
  // A Ctrl-Break pressed once more while a stopped run was ending must not
  // take the message away before it is read.
  while (platform::ReadKey() == platform::key::kCtrlBreak) {
  }
}

void RemoveAllWindows() {
  while (platform::Window window = platform::RemoveTopWindow()) platform::FreeWindow(window);
}

}  // namespace transfer
