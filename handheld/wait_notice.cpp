#include "wait_notice.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>

namespace handheld {

namespace {

void WriteToStandardError(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

// The line cut to one row of the terminal, short of its last column (where
// a console moves to the next row): a line that wrapped could not be taken
// back with a carriage return. A long port name loses its end.
std::string FittedToTerminal(const std::string& line) {
  winsize size{};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return line;
  std::size_t room = size.ws_col - 1u;
  if (line.size() <= room) return line;
  const std::string cut = "...";
  if (room <= cut.size()) return line.substr(0, room);
  return line.substr(0, room - cut.size()) + cut;
}

}  // namespace

void WaitNotice::WaitBegins() {
  if (notice_.joinable()) return;
  over_ = false;
  shown_line_.clear();
  notice_ = std::thread([this] {
    std::unique_lock lock(mutex_);
    if (over_signal_.wait_for(lock, kWaitNoticeDelay, [this] { return over_; })) return;
    // CR LF as a DOS program writes it; on a terminal the line stays open
    // for what replaces it.
    shown_line_ = isatty(STDERR_FILENO) ? FittedToTerminal(line_) : line_ + "\r\n";
    WriteToStandardError(shown_line_);
  });
}

void WaitNotice::WaitEnds(bool answered) {
  if (!notice_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    over_ = true;
  }
  over_signal_.notify_one();
  notice_.join();
  if (shown_line_.empty() || !isatty(STDERR_FILENO)) return;
  if (!answered) {
    WriteToStandardError("\r\n");
    return;
  }
  std::string blank(shown_line_.size() + 2, ' ');
  blank.front() = blank.back() = '\r';
  WriteToStandardError(blank);
}

LinkStatus AnnouncedLink::SendBlock(std::span<const std::uint8_t> block) {
  Begin();
  LinkStatus status = link_.SendBlock(block);
  if (!status.ok()) End(false);
  return status;
}

LinkStatus AnnouncedLink::ReceiveBlock(std::vector<std::uint8_t>& block, std::size_t max_length) {
  Begin();
  LinkStatus status = link_.ReceiveBlock(block, max_length);
  End(status.ok());
  return status;
}

void AnnouncedLink::Begin() {
  if (begun_) return;
  begun_ = true;
  notice_.WaitBegins();
}

void AnnouncedLink::End(bool answered) {
  if (ended_) return;
  ended_ = true;
  notice_.WaitEnds(answered);
}

}  // namespace handheld
