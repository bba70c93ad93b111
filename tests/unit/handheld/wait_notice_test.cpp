// The wait notice's timing, on the fake clock: a wait that is over within
// the notice's delay says nothing, one that lasts is announced when the
// delay is up, and on a terminal the line is cut to a row and taken back
// once the handheld answers.

// Test label: threaded

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "fake_clock.h"
#include "wait_notice.h"

namespace {

using handheld::kWaitNoticeDelay;
using handheld::WaitNotice;
using std::chrono::milliseconds;

// What has come out of fd, until expected has (or ten seconds of real time,
// for a notice that never comes): the notice is written by a thread of its own.
std::string ReadUntil(int fd, const std::string& expected) {
  std::string seen;
  auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (seen.find(expected) == std::string::npos && std::chrono::steady_clock::now() < give_up) {
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, 50) <= 0) continue;
    char bytes[256];
    ssize_t n = read(fd, bytes, sizeof bytes);
    if (n <= 0) break;
    seen.append(bytes, static_cast<std::size_t>(n));
  }
  return seen;
}

// Whatever fd holds now, without waiting.
std::string ReadWhatIsThere(int fd) {
  std::string seen;
  char bytes[256];
  for (pollfd ready{fd, POLLIN, 0}; poll(&ready, 1, 0) > 0;) {
    ssize_t n = read(fd, bytes, sizeof bytes);
    if (n <= 0) break;
    seen.append(bytes, static_cast<std::size_t>(n));
  }
  return seen;
}

class WaitNoticeTest : public testing::Test {
 protected:
  void SetUp() override {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    read_end_ = fds[0];
    out_ = fdopen(fds[1], "w");
    ASSERT_NE(out_, nullptr);
  }
  void TearDown() override {
    if (out_ != nullptr) std::fclose(out_);
    close(read_end_);
  }

  test_support::FakeClock clock_;
  int read_end_ = -1;
  std::FILE* out_ = nullptr;
  const std::string line_ = "Waiting for the handheld on unix:/tmp/h.sock ...";
};

TEST_F(WaitNoticeTest, AWaitOverWithinTheDelayIsNotAnnounced) {
  for (bool answered : {true, false}) {
    SCOPED_TRACE(answered);
    WaitNotice notice("unix:/tmp/h.sock", clock_, out_);
    notice.WaitBegins();
    clock_.Advance(kWaitNoticeDelay - milliseconds(1));
    // Time on the host is no time on the clock.
    std::this_thread::sleep_for(kWaitNoticeDelay + milliseconds(100));
    notice.WaitEnds(answered);
    EXPECT_EQ(ReadWhatIsThere(read_end_), "");
  }
}

// Into a pipe the notice is a line of its own, and stays whatever the wait
// ends in; each wait has a notice of its own.
TEST_F(WaitNoticeTest, AWaitThatLastsIsAnnouncedWhenTheDelayIsUp) {
  WaitNotice notice("unix:/tmp/h.sock", clock_, out_);
  for (bool answered : {false, true}) {
    SCOPED_TRACE(answered);
    notice.WaitBegins();
    clock_.Advance(kWaitNoticeDelay - milliseconds(1));
    clock_.Advance(milliseconds(1));
    EXPECT_EQ(ReadUntil(read_end_, "\r\n"), line_ + "\r\n");
    notice.WaitEnds(answered);
    EXPECT_EQ(ReadWhatIsThere(read_end_), "");
  }
}

// On a terminal narrower than the line, the line is cut short of the last
// column, so that a carriage return can take it back: an answer blanks it
// out, a failure ends it so that the failure stands below it.
TEST_F(WaitNoticeTest, OnATerminalTheLineFitsARowAndGivesWayToAnAnswer) {
  int master = -1;
  int slave = -1;
  winsize size{};
  size.ws_col = 30;
  size.ws_row = 25;
  termios raw{};
  cfmakeraw(&raw);  // the bytes as written, no CR added before a LF
  ASSERT_EQ(openpty(&master, &slave, nullptr, &raw, &size), 0);
  std::FILE* terminal = fdopen(slave, "w");
  ASSERT_NE(terminal, nullptr);
  const std::string fitted = line_.substr(0, 29 - 3) + "...";
  for (bool answered : {true, false}) {
    SCOPED_TRACE(answered);
    WaitNotice notice("unix:/tmp/h.sock", clock_, terminal);
    notice.WaitBegins();
    clock_.Advance(kWaitNoticeDelay);
    EXPECT_EQ(ReadUntil(master, fitted), fitted);
    notice.WaitEnds(answered);
    const std::string after = answered ? "\r" + std::string(fitted.size(), ' ') + "\r" : "\r\n";
    EXPECT_EQ(ReadUntil(master, after), after);
  }
  std::fclose(terminal);
  close(master);
}

}  // namespace
