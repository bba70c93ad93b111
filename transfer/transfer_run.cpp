#include "transfer_run.h"

#include "run_in_window.h"
#include "console.h"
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
  if (!platform::CreateWindow(list_window, 45, 1, 80, 25, true, true, keep_contents, 7, 7, 7,
                              header)) {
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
  platform::ReadKey();
}

void RunTransfers(platform::Window list_window, std::string_view header,
                  platform::String (*command_for)(std::string_view name)) {
  for (int i = 1; i <= TransferCount; ++i) {
    bool worked = false;
    platform::Window run_window = nullptr;
    // Without its window the run is not started: its name is marked as failed.
    if (platform::CreateWindow(run_window, 1, 20, 80, 25, true, true, false, 7, 7, 7, header) &&
        platform::ShowWindow(run_window)) {
      int result = exec::RunInWindow(command_for(TransferList[i]), true, kRunLeft, kRunTop,
                                     kRunRight, kRunBottom, kRunAttr);
      worked = result == 0 && platform::LastChildExitCode() == 0;
    } else {
      platform::FreeWindow(run_window);
    }
    char mark = static_cast<char>(worked ? kDoneMark : kFailedMark);
    platform::WriteInWindow(list_window, std::string_view(&mark, 1), i, 1, 7);
  }
}

void RemoveAllWindows() {
  while (platform::Window window = platform::RemoveTopWindow()) platform::FreeWindow(window);
}

}  // namespace transfer
