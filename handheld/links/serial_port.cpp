#include "serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <linux/major.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "own_terminal.h"
#include "port_holder.h"

namespace handheld {
namespace {

using Deadline = std::chrono::steady_clock::time_point;

// How long the modem lines stay down in a reset: long enough for a board's
// reset circuit to see the drop.
constexpr std::chrono::milliseconds kResetPulse{100};

int MillisecondsLeft(Deadline deadline, Clock& clock) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock.Now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// Waits for events on fd until deadline; the events that came, 0 on time-out,
// -1 on a failed poll.
int PollUntil(int fd, short events, Deadline deadline, Clock& clock) {
  for (;;) {
    pollfd entry{fd, events, 0};
    int ready = poll(&entry, 1, MillisecondsLeft(deadline, clock));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return -1;
    return ready == 0 ? 0 : entry.revents;
  }
}

bool SetUp(int fd, std::string& reason) {
  termios settings{};
  if (tcgetattr(fd, &settings) != 0) {
    reason = "cannot set up";
    return false;
  }
  cfmakeraw(&settings);
  // No HUPCL: closing the port leaves the modem lines up, so that the next
  // opening finds a board that has booted already.
  settings.c_cflag &= ~static_cast<tcflag_t>(PARENB | CSTOPB | CSIZE | CRTSCTS | HUPCL);
  settings.c_cflag |= CS8 | CLOCAL | CREAD;
  settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  if (cfsetispeed(&settings, B115200) != 0 || cfsetospeed(&settings, B115200) != 0 ||
      tcsetattr(fd, TCSANOW, &settings) != 0) {
    reason = "cannot set up";
    return false;
  }
  // Data terminal ready and request to send up, as a terminal program keeps
  // them; a device without modem lines (a pseudo-terminal) refuses, which is
  // no fault.
  int lines = TIOCM_DTR | TIOCM_RTS;
  (void)ioctl(fd, TIOCMBIS, &lines);
  return true;
}

bool IsPseudoTerminal(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISCHR(info.st_mode)) return false;
  unsigned device_major = major(info.st_rdev);
  return device_major >= UNIX98_PTY_SLAVE_MAJOR && device_major < UNIX98_PTY_SLAVE_MAJOR + UNIX98_PTY_MAJOR_COUNT;
}

// Opens, locks and sets up path; nothing on failure, with errno_value and reason.
// What path names is looked at first, without changing it: a name that is
// no terminal is said as such, whoever holds a lock on it, and a device
// that is no terminal is never opened.
platform::OwnedFd OpenDevice(const std::string& path, ExclusiveMode exclusive, int& errno_value, std::string& reason,
                            bool& exclusive_mode) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    errno_value = errno;
    reason = "cannot open";
    return {};
  }
  if (!S_ISCHR(info.st_mode)) {
    errno_value = ENOTTY;
    reason = "cannot use";
    return {};
  }
  // The user's own terminal: the board's bytes would land on the screen.
  if (IsOwnTerminal(info.st_rdev)) {
    errno_value = ENOTTY;
    reason = kOwnTerminal;
    return {};
  }
  platform::OwnedFd owned(open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  const int fd = owned.fd();
  if (!owned.valid()) {
    errno_value = errno;
    reason = errno == EBUSY ? "in use" : "cannot open";
    return {};
  }
  if (!isatty(fd)) {
    errno_value = ENOTTY;
    reason = "cannot use";
    return {};
  }
  // Before anything is set: a port that another ft uses keeps its settings.
  if (LockPort(fd, HostSystemCalls()) == PortLock::kHeld) {
    errno_value = EWOULDBLOCK;
    reason = "in use";
    return {};
  }
  if (!SetUp(fd, reason)) {
    errno_value = errno;
    return {};
  }
  exclusive_mode = (exclusive == ExclusiveMode::kAlways || !IsPseudoTerminal(fd)) && ioctl(fd, TIOCEXCL) == 0;
  return owned;
}

}  // namespace

std::unique_ptr<SerialPort> SerialPort::Open(const std::string& path, int& errno_value, std::string& reason,
                                             Clock& clock, ExclusiveMode exclusive) {
  bool exclusive_mode = false;
  platform::OwnedFd fd = OpenDevice(path, exclusive, errno_value, reason, exclusive_mode);
  if (!fd.valid()) return nullptr;
  std::unique_ptr<SerialPort> port(new SerialPort(std::move(fd), exclusive_mode, clock));
  port->path_ = path;
  port->exclusive_request_ = exclusive;
  return port;
}

void SerialPort::Close() {
  if (!fd_.valid()) return;
  if (exclusive_) (void)ioctl(fd_.fd(), TIOCNXCL);
  fd_.Close();
  buffered_ = next_ = 0;
}

SerialPort::~SerialPort() { Close(); }

bool SerialPort::Reset() {
  if (!fd_.valid()) return false;
  // The hang-up on close drops the modem lines when the port closes.
  termios settings{};
  if (tcgetattr(fd_.fd(), &settings) == 0) {
    settings.c_cflag |= HUPCL;
    (void)tcsetattr(fd_.fd(), TCSANOW, &settings);
  }
  Close();
  clock_.Pause(kResetPulse);
  int errno_value = 0;
  std::string reason;
  fd_ = OpenDevice(path_, exclusive_request_, errno_value, reason, exclusive_);
  return fd_.valid();
}

SerialRead SerialPort::Read(std::uint8_t& byte, std::chrono::milliseconds wait) {
  if (!fd_.valid()) return SerialRead::kClosed;
  if (next_ < buffered_) {
    byte = buffer_[next_++];
    return SerialRead::kByte;
  }
  Deadline deadline = clock_.Now() + wait;
  for (;;) {
    ssize_t count = read(fd_.fd(), buffer_, sizeof buffer_);
    if (count > 0) {
      buffered_ = static_cast<std::size_t>(count);
      next_ = 1;
      byte = buffer_[0];
      return SerialRead::kByte;
    }
    // End of file: the other end is gone (a pseudo-terminal's master closed).
    if (count == 0) return SerialRead::kClosed;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return SerialRead::kClosed;
    int events = PollUntil(fd_.fd(), POLLIN, deadline, clock_);
    if (events == 0) return SerialRead::kTimeout;
    if (events < 0 || (events & POLLNVAL)) return SerialRead::kClosed;
    // POLLHUP or POLLERR: the read says whether anything is left.
  }
}

bool SerialPort::Write(std::span<const std::uint8_t> bytes, std::chrono::milliseconds wait) {
  if (!fd_.valid()) return false;
  while (!bytes.empty()) {
    ssize_t count = write(fd_.fd(), bytes.data(), bytes.size());
    if (count > 0) {
      bytes = bytes.subspan(static_cast<std::size_t>(count));
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
    int events = PollUntil(fd_.fd(), POLLOUT, clock_.Now() + wait, clock_);
    if (events <= 0 || (events & (POLLHUP | POLLERR | POLLNVAL))) return false;
  }
  return true;
}

void SerialPort::DiscardInput() {
  buffered_ = next_ = 0;
  if (fd_.valid()) tcflush(fd_.fd(), TCIFLUSH);
}

}  // namespace handheld
