#include "not_transferred.h"

#include "console.h"
#include "cp437.h"
#include "keys.h"
#include "path_ops.h"
#include "transfer_tables.h"

namespace transfer {

namespace {

constexpr int kLeft = 1, kTop = 1, kRight = 44;
constexpr std::uint8_t kLineAttr = 7;

// text centred on the window's bottom frame line, cut to the room between
// its corners.
void PutOnBottomFrame(platform::Window window, std::string_view text) {
  const platform::Rect& outer = window->outer;
  int room = outer.Width() - 2;
  if (static_cast<int>(text.size()) > room) text = text.substr(0, static_cast<std::size_t>(room));
  int column = outer.left + 1 + (room - static_cast<int>(text.size())) / 2;
  for (char ch : text) {
    platform::PutWindowCell(window, outer.bottom, column++,
                            platform::Cell{static_cast<std::uint8_t>(ch), window->frame_attr});
  }
}

struct Tally {
  int failed = 0;
  int not_transferred = 0;  // the failed ones included
};

Tally TallyResults(const FtResult* results, int count) {
  Tally tally;
  for (int i = 0; i < count; ++i) {
    if (results[i].outcome == FtOutcome::kFailed) ++tally.failed;
    if (results[i].outcome != FtOutcome::kDone) ++tally.not_transferred;
  }
  return tally;
}

void RemoveWindowsAbove(platform::Window window) {
  while (platform::TopWindow() != nullptr && platform::TopWindow() != window) {
    platform::Window top = platform::RemoveTopWindow();
    platform::FreeWindow(top);
  }
}

// FT's messages begin with the file's name ("BETA.TXT not stored: ..."),
// which the line already shows: the reason keeps what follows, so that
// more of the why fits before the window's edge.
std::string_view WithoutLeadingName(std::string_view reason, std::string_view name) {
  if (name.empty() || reason.size() <= name.size()) return reason;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (platform::Cp437Upper(static_cast<std::uint8_t>(reason[i])) !=
        platform::Cp437Upper(static_cast<std::uint8_t>(name[i]))) {
      return reason;
    }
  }
  if (reason[name.size()] != ' ' && reason[name.size()] != ':') return reason;
  std::size_t rest = name.size();
  while (rest < reason.size() && (reason[rest] == ' ' || reason[rest] == ':')) ++rest;
  return rest < reason.size() ? reason.substr(rest) : reason;
}

}  // namespace

platform::String NotTransferredLine(std::string_view name, const FtResult& result) {
  platform::String line = picker::PathFileName(name);
  line += ": ";
  line += WithoutLeadingName(result.reason.View(), picker::PathFileName(name).View());
  return line;
}

std::string TransferCountLine(const FtResult* results, int count) {
  Tally tally = TallyResults(results, count);
  if (tally.not_transferred == 0) return "";
  std::string of = " of " + std::to_string(count);
  if (tally.failed > 0) return std::to_string(tally.failed) + of + " failed - press any key";
  return std::to_string(tally.not_transferred) + of + " not transferred - press any key";
}

void ReportTransfers(platform::Window list_window) {
  Tally tally = TallyResults(TransferResults + 1, TransferCount);
  if (tally.not_transferred == 0) return;
  // The run windows go first (the list window was made before them), so
  // that the whole list window shows.
  RemoveWindowsAbove(list_window);

  // At most 23 names: the window's inside holds them all.
  platform::Window window = nullptr;
  bool shown = platform::CreateWindow(window, {.outer = {.left = kLeft, .top = kTop, .right = kRight,
                                                         .bottom = kTop + tally.not_transferred + 1},
                                               .framed = true,
                                               .header = "Not transferred"});
  if (shown && !platform::ShowWindow(window)) {
    platform::FreeWindow(window);
    shown = false;
  }
  if (shown) {
    int row = 0;
    for (int i = 1; i <= TransferCount; ++i) {
      if (TransferResults[i].outcome == FtOutcome::kDone) continue;
      platform::WriteInWindow(window, NotTransferredLine(TransferList[i], TransferResults[i]).View(), ++row, 1,
                              kLineAttr);
    }
  }
  std::string count_line = " ";
  count_line += TransferCountLine(TransferResults + 1, TransferCount);
  count_line += ' ';
  PutOnBottomFrame(tally.failed > 0 || !shown ? list_window : window, count_line);
  // A Ctrl-Break pressed once more while a stopped run was ending must not
  // take the list away before it is read.
  while (platform::ReadKey() == platform::key::kCtrlBreak) {
  }
}

}  // namespace transfer
