#include "parallel_port_lines.h"

#include <fcntl.h>
#include <sys/ioctl.h>

#include <linux/ppdev.h>

#include <cerrno>
#include <cstring>

namespace handheld {

namespace {

constexpr unsigned char kDataOut = 0x01;
constexpr unsigned char kClockOut = 0x02;
constexpr unsigned char kClockIn = 0x20;
constexpr unsigned char kDataIn = 0x10;

std::string OpenAdvice(int error) {
  switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO: return "; try: sudo modprobe ppdev (and check that the PC has a parallel port)";
    case EACCES:
    case EPERM: return "; try: sudo usermod -aG lp $USER, then log in again";
    default: return "";
  }
}

}  // namespace

std::unique_ptr<ParallelPortLines> ParallelPortLines::Open(const std::string& device, SystemCalls& calls,
                                                           std::string& error) {
  int fd = calls.Open(device.c_str(), O_RDWR);
  if (fd < 0) {
    int reason = errno;
    error = "Cannot open " + device + ": " + std::strerror(reason) + OpenAdvice(reason);
    return nullptr;
  }
  if (calls.Ioctl(fd, PPCLAIM, nullptr) != 0) {
    int reason = errno;
    calls.Close(fd);
    error = "Cannot claim " + device + ": " + std::strerror(reason) +
            "; is another program (a printer service) using the port?";
    return nullptr;
  }
  auto lines = std::make_unique<ParallelPortLines>(calls, fd, device);
  // Both clocks idle high.
  if (!lines->Write(false, true).ok()) {
    error = "Cannot write to " + device + ": " + std::strerror(errno);
    return nullptr;
  }
  return lines;
}

ParallelPortLines::~ParallelPortLines() {
  calls_.Ioctl(fd_, PPRELEASE, nullptr);
  calls_.Close(fd_);
}

LinkStatus ParallelPortLines::Write(bool data, bool clock) {
  unsigned char value = static_cast<unsigned char>((data ? kDataOut : 0) | (clock ? kClockOut : 0));
  if (calls_.Ioctl(fd_, PPWDATA, &value) != 0) {
    return LinkFailure(LinkError::kPortClosed, device_ + ": " + std::strerror(errno));
  }
  return LinkOk();
}

LinkStatus ParallelPortLines::Read(bool& clock, bool& data) {
  unsigned char status = 0;
  if (calls_.Ioctl(fd_, PPRSTATUS, &status) != 0) {
    return LinkFailure(LinkError::kPortClosed, device_ + ": " + std::strerror(errno));
  }
  clock = (status & kClockIn) != 0;
  data = (status & kDataIn) != 0;
  return LinkOk();
}

}  // namespace handheld
