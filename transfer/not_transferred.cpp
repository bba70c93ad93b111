#include "not_transferred.h"

#include <algorithm>

#include "console.h"
#include "cp437.h"
#include "keys.h"
#include "path_ops.h"
#include "pick_keys.h"
#include "word_wrap.h"
#include "transfer_tables.h"

namespace transfer {

namespace {

constexpr int kScreenRows = 25;
constexpr int kMostVisible = kScreenRows - 2;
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

std::string NotTransferredLine(std::string_view name, const FtResult& result) {
  std::string line(picker::PathFileName(name).View());
  line += ": ";
  line += WithoutLeadingName(result.reason, picker::PathFileName(name).View());
  return line;
}

std::vector<ReportRow> NotTransferredRows(std::string_view name, const FtResult& result) {
  int indent = std::min<int>(static_cast<int>(picker::PathFileName(name).Length()) + 2, kReportWidth / 2);
  std::vector<ReportRow> rows;
  for (std::string& text : platform::WrapAtWords(NotTransferredLine(name, result), kReportWidth,
                                                 kReportWidth - indent)) {
    rows.push_back({rows.empty() ? 0 : indent, std::move(text)});
  }
  return rows;
}

std::string TransferCountLine(const FtResult* results, int count, bool scrolls) {
  Tally tally = TallyResults(results, count);
  if (tally.not_transferred == 0) return "";
  std::string of = " of " + std::to_string(count);
  std::string then = scrolls ? " - scroll with the arrows, Esc or Enter to go on" : " - press any key";
  if (tally.failed > 0) return std::to_string(tally.failed) + of + " failed" + then;
  return std::to_string(tally.not_transferred) + of + " not transferred" + then;
}

namespace {

// The rows from top (0-based) on, in the window's inside, blanks after them.
void DrawRows(platform::Window window, const std::vector<ReportRow>& rows, int top) {
  int height = window->inside.Height();
  for (int row = 1; row <= height; ++row) {
    std::string cells(kReportWidth, ' ');
    std::size_t at = static_cast<std::size_t>(top + row - 1);
    if (at < rows.size()) cells.replace(static_cast<std::size_t>(rows[at].indent), rows[at].text.size(), rows[at].text);
    platform::WriteInWindow(window, cells, row, 1, kLineAttr);
  }
}

// A Ctrl-Break pressed once more while a stopped run was ending must not
// take the list away before it is read.
void WaitForAnyKey() {
  while (platform::ReadKey() == platform::key::kCtrlBreak) {
  }
}

// The list keys move the rows until Esc or Enter.
void ScrollUntilDone(platform::Window window, const std::vector<ReportRow>& rows) {
  int height = window->inside.Height();
  int last_top = static_cast<int>(rows.size()) - height;
  int top = 0;
  bool ctrl_q_pending = false;
  for (;;) {
    std::uint8_t typed = 0;
    int was = top;
    switch (platform::DecodePickKey(platform::ReadKey(), ctrl_q_pending, typed)) {
      case platform::PickKey::kSelect:
      case platform::PickKey::kEscape: return;
      case platform::PickKey::kUp: --top; break;
      case platform::PickKey::kDown: ++top; break;
      case platform::PickKey::kPageUp: top -= height; break;
      case platform::PickKey::kPageDown: top += height; break;
      case platform::PickKey::kHome: top = 0; break;
      case platform::PickKey::kEnd: top = last_top; break;
      default: break;
    }
    top = std::clamp(top, 0, last_top);
    if (top != was) DrawRows(window, rows, top);
  }
}

}  // namespace

void ReportTransfers(platform::Window list_window) {
  Tally tally = TallyResults(TransferResults + 1, TransferCount);
  if (tally.not_transferred == 0) return;
  // The run windows go first (the list window was made before them).
  RemoveWindowsAbove(list_window);

  std::vector<ReportRow> rows;
  for (int i = 1; i <= TransferCount; ++i) {
    if (TransferResults[i].outcome == FtOutcome::kDone) continue;
    for (ReportRow& row : NotTransferredRows(TransferList[i].View(), TransferResults[i])) rows.push_back(std::move(row));
  }
  bool scrolls = static_cast<int>(rows.size()) > kMostVisible;
  int visible = std::min(static_cast<int>(rows.size()), kMostVisible);

  platform::Window window = nullptr;
  bool shown = platform::CreateWindow(window, {.outer = {.left = 1, .top = 1, .right = 80, .bottom = visible + 2},
                                               .framed = true,
                                               .header = "Not transferred"});
  if (shown && !platform::ShowWindow(window)) {
    platform::FreeWindow(window);
    shown = false;
  }
  std::string count_line = " ";
  count_line += TransferCountLine(TransferResults + 1, TransferCount, shown && scrolls);
  count_line += ' ';
  if (!shown) {
    // Without its window the count at least stands on the list window.
    PutOnBottomFrame(list_window, count_line);
    WaitForAnyKey();
    return;
  }
  DrawRows(window, rows, 0);
  PutOnBottomFrame(window, count_line);
  if (scrolls) {
    ScrollUntilDone(window, rows);
  } else {
    WaitForAnyKey();
  }
}

}  // namespace transfer
