#include "system_calls.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace handheld {

namespace {

class HostCalls : public SystemCalls {
 public:
  int Open(const char* path, int flags) override { return open(path, flags | O_CLOEXEC); }
  int Ioctl(int fd, unsigned long request, void* argument) override {
    int result;
    do {
      result = ioctl(fd, request, argument);
    } while (result < 0 && errno == EINTR);
    return result;
  }
  int Close(int fd) override { return close(fd); }
};

}  // namespace

SystemCalls& HostSystemCalls() {
  static HostCalls calls;
  return calls;
}

}  // namespace handheld
