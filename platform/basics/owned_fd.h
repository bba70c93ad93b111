#pragma once
// A file descriptor with one owner: closed once, when the owner goes or
// closes it, never twice; moved, never copied; given up (Release) to an
// owner of another kind. -1 owns nothing.

#include <unistd.h>

#include <utility>

namespace platform {

// What closes a descriptor where close(2) is not the way: a seam through
// which the line drivers' tests stand in for the system's calls.
class DescriptorCloser {
 public:
  virtual ~DescriptorCloser() = default;
  virtual int Close(int fd) = 0;  // as close(2)
};

class OwnedFd {
 public:
  OwnedFd() = default;
  // closer: nullptr for close(2).
  explicit OwnedFd(int fd, DescriptorCloser* closer = nullptr) : fd_(fd), closer_(closer) {}
  ~OwnedFd() { Close(); }
  OwnedFd(OwnedFd&& other) noexcept : fd_(other.Release()), closer_(other.closer_) {}
  OwnedFd& operator=(OwnedFd&& other) noexcept {
    if (this != &other) {
      Close();
      closer_ = other.closer_;
      fd_ = other.Release();
    }
    return *this;
  }
  OwnedFd(const OwnedFd&) = delete;
  OwnedFd& operator=(const OwnedFd&) = delete;

  int fd() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Gives the descriptor up without closing it; the owner then owns nothing.
  int Release() { return std::exchange(fd_, -1); }
  // Closes it now; close's answer, for a file whose close may report a
  // failed write (0 when nothing was owned). Then the owner owns nothing.
  int Close() {
    if (fd_ < 0) return 0;
    int fd = std::exchange(fd_, -1);
    return closer_ != nullptr ? closer_->Close(fd) : ::close(fd);
  }

 private:
  int fd_ = -1;
  DescriptorCloser* closer_ = nullptr;
};

}  // namespace platform
