// The socket channel's writes: FT_TIMEOUT bounds a wait in which the far
// end takes nothing, so a long write to a slow reader goes through, and one
// to a reader that stopped fails after the timeout instead of hanging.

// Test label: threaded

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include <gtest/gtest.h>

#include "socket_link.h"

namespace {

using namespace handheld;
using std::chrono::milliseconds;

constexpr milliseconds kTimeout{500};

// A pair of connected sockets with small buffers, so that a write of a few
// kibibytes already waits for the reader.
struct SmallSocketPair {
  SmallSocketPair() {
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    int small = 4096;
    for (int fd : fds) {
      setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
      setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    }
  }
  int fds[2] = {-1, -1};
};

LinkStatus Write(SocketChannel& channel, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    LinkStatus status = channel.SendByte(static_cast<std::uint8_t>(i));
    if (!status.ok()) return status;
  }
  return channel.Flush();
}

TEST(SocketFlushTest, AReaderThatNeverTakesABytesIsNotRespondingAfterTheTimeout) {
  SmallSocketPair pair;
  SocketChannel channel(pair.fds[0], SystemClock(), kTimeout);
  // Should the write hang, the far end closes after a while: a closed port
  // then, not the failure asked for.
  std::atomic<bool> done{false};
  std::thread watchdog([&] {
    for (int i = 0; i < 1000 && !done; ++i) std::this_thread::sleep_for(milliseconds(10));
    if (!done) shutdown(pair.fds[1], SHUT_RDWR);
  });
  auto started = std::chrono::steady_clock::now();
  LinkStatus status = Write(channel, 256 * 1024);
  auto took = std::chrono::steady_clock::now() - started;
  done = true;
  watchdog.join();
  EXPECT_EQ(status.error, LinkError::kNotResponding) << status.detail;
  EXPECT_GE(took, kTimeout);
  EXPECT_LT(took, std::chrono::seconds(5));
  close(pair.fds[1]);
}

// The reader takes a little at a time, the whole taking several timeouts:
// each bit it takes starts the wait again.
TEST(SocketFlushTest, ASlowReaderGetsTheWholeWriteThatLastsLongerThanTheTimeout) {
  SmallSocketPair pair;
  SocketChannel channel(pair.fds[0], SystemClock(), kTimeout);
  constexpr std::size_t kBytes = 128 * 1024;  // 64 reads 50 ms apart
  std::size_t received = 0;
  std::thread reader([&] {
    char bytes[2048];
    while (received < kBytes) {
      std::this_thread::sleep_for(milliseconds(50));
      ssize_t n = read(pair.fds[1], bytes, sizeof bytes);
      if (n <= 0) return;
      received += static_cast<std::size_t>(n);
    }
  });
  auto started = std::chrono::steady_clock::now();
  LinkStatus status = Write(channel, kBytes);
  auto took = std::chrono::steady_clock::now() - started;
  reader.join();
  EXPECT_TRUE(status.ok()) << status.detail;
  EXPECT_EQ(received, kBytes);
  EXPECT_GT(took, 2 * kTimeout) << "the reader was not slow enough to show the renewal";
  close(pair.fds[1]);
}

}  // namespace
