/*
 * Carries bytes from the pty to the main flow through a ring: Run fills it on the reader thread,
 * Wait shows the filled part and Consume frees it. One mutex guards the counters and flags. A full
 * ring holds Run back until Consume makes room.
 */
#include "pty_reader.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace platform {

namespace {
constexpr std::size_t kRingBytes = 1 << 20;
}  // namespace

PtyReader::PtyReader(int master_fd) : master_fd_(master_fd), ring_(kRingBytes) {
  int wake_fds[2];
  if (pipe2(wake_fds, O_CLOEXEC) == 0) {
    wake_read_ = OwnedFd(wake_fds[0]);
    wake_write_ = OwnedFd(wake_fds[1]);
  }
  // Started last, since Run uses the ring and the wake pipe at once.
  thread_ = std::thread([this] { Run(); });
}

PtyReader::~PtyReader() {
  Stop();
}

void PtyReader::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  // Run can be asleep in two places: this wakes it from a full ring, the byte below from poll.
  space_ready_.notify_all();
  if (wake_write_.valid()) {
    char byte = 0;
    ssize_t ignored = write(wake_write_.fd(), &byte, 1);
    (void)ignored;
  }
  if (thread_.joinable()) thread_.join();
}

void PtyReader::Run() {
  for (;;) {
    std::size_t offset, room;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // Both counters only grow, so their difference is the fill: 0 is empty, ring_.size() is
      // full.
      space_ready_.wait(lock, [this] { return stopping_ || written_ - taken_ < ring_.size(); });
      if (stopping_) return;
      offset = static_cast<std::size_t>(written_ % ring_.size());
      // One read must not run past the ring's end: with written_ 1048570 and taken_ 100, 106 bytes
      // are free but room is 6.
      room = std::min(ring_.size() - offset, ring_.size() - static_cast<std::size_t>(written_ - taken_));
    }
    pollfd fds[2] = {{master_fd_, POLLIN, 0}, {wake_read_.fd(), POLLIN, 0}};
    int ready = poll(fds, wake_read_.valid() ? 2 : 1, -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || (wake_read_.valid() && fds[1].revents != 0)) return;
    // Only the free part of the ring is written here; the main flow reads
    // the filled part, so neither needs the lock while bytes move.
    ssize_t got = read(master_fd_, ring_.data() + offset, room);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    std::lock_guard<std::mutex> lock(mutex_);
    if (got > 0) {
      written_ += static_cast<std::uint64_t>(got);
    } else {
      // EIO: every holder of the child's side has closed it.
      ended_ = true;
    }
    data_ready_.notify_one();
    if (ended_) return;
  }
}

const std::uint8_t* PtyReader::Wait(int timeout_ms, std::size_t& count) {
  std::unique_lock<std::mutex> lock(mutex_);
  data_ready_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                       [this] { return written_ != taken_ || ended_; });
  std::size_t offset = static_cast<std::size_t>(taken_ % ring_.size());
  // 0 after a timeout or at the end; bytes wrapped to the ring's start come with a later Wait,
  // after Consume.
  count = std::min(ring_.size() - offset, static_cast<std::size_t>(written_ - taken_));
  return ring_.data() + offset;
}

void PtyReader::Consume(std::size_t count) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // From here Run may overwrite these bytes, so the pointer from Wait is no longer valid for
    // them.
    taken_ += count;
  }
  space_ready_.notify_one();
}

bool PtyReader::AtEnd() {
  std::lock_guard<std::mutex> lock(mutex_);
  return ended_ && written_ == taken_;
}

}  // namespace platform
