#include "system_calls.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace handheld {

namespace {

class HostCalls : public SystemCalls {
 public:
  int Open(const char* path, int flags) override { return open(path, flags | O_CLOEXEC); }
  // Not retried on EINTR: the only request that sleeps, the parallel port's
  // claim, is ended by a timer signal on purpose.
  int Ioctl(int fd, unsigned long request, void* argument) override { return ioctl(fd, request, argument); }
  int Flock(int fd, int operation) override { return flock(fd, operation); }
  int Close(int fd) override { return close(fd); }
};

}  // namespace

SystemCalls& HostSystemCalls() {
  static HostCalls calls;
  return calls;
}

}  // namespace handheld
