#include "wait_notice.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>

namespace handheld {

namespace {

void Write(std::FILE* out, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), out);
  std::fflush(out);
}

bool IsTerminal(std::FILE* out) {
  int fd = fileno(out);
  return fd >= 0 && isatty(fd);
}

// The line cut to one row of the terminal, short of its last column (where
// a console moves to the next row): a line that wrapped could not be taken
// back with a carriage return. A long port name loses its end.
std::string FittedToTerminal(std::FILE* out, const std::string& line) {
  winsize size{};
  if (ioctl(fileno(out), TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return line;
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
  // Due from the moment the wait begins, however late the thread starts.
  const auto due = clock_.Now() + kWaitNoticeDelay;
  notice_ = std::thread([this, due] {
    std::unique_lock lock(mutex_);
    if (clock_.WaitUntil(lock, over_signal_, due, [this] { return over_; })) return;
    // CR LF as a DOS program writes it; on a terminal the line stays open
    // for what replaces it.
    shown_line_ = IsTerminal(out_) ? FittedToTerminal(out_, line_) : line_ + "\r\n";
    Write(out_, shown_line_);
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
  if (shown_line_.empty() || !IsTerminal(out_)) return;
  if (!answered) {
    Write(out_, "\r\n");
    return;
  }
  std::string blank(shown_line_.size() + 2, ' ');
  blank.front() = blank.back() = '\r';
  Write(out_, blank);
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
