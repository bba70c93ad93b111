#pragma once
// The system calls that the line drivers make, behind a seam, so that the
// drivers are tested without a parallel port or a GPIO chip. A descriptor
// they open is owned with these calls as its closer.

#include "owned_fd.h"

namespace handheld {

class SystemCalls : public platform::DescriptorCloser {
 public:
  // As open(2), ioctl(2), flock(2), close(2): -1 with errno set on failure.
  virtual int Open(const char* path, int flags) = 0;
  virtual int Ioctl(int fd, unsigned long request, void* argument) = 0;
  virtual int Flock(int fd, int operation) = 0;
  int Close(int fd) override = 0;
};

// The host's own.
SystemCalls& HostSystemCalls();

}  // namespace handheld
