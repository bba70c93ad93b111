/*
 * Drives the cable through a PC parallel port by way of Linux's ppdev device. Open goes through a
 * fixed sequence: open the device, ask whether it is a parallel port, lock it, claim it within a
 * time limit, then set the idle levels. After that Write puts both outputs into the data register
 * and Read takes both inputs from the status register. The destructor gives the claim back before
 * the descriptor closes.
 */
#include "parallel_port_lines.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/time.h>

#include <linux/ppdev.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "port_holder.h"

namespace handheld {

namespace {

// The outputs are bits of the data register and the inputs bits of the status register, so the two
// pairs go through different ioctls.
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

// Does nothing, but must be installed: SIGALRM's default action would end the process instead of
// interrupting the claim.
void WakeClaim(int) {}

std::string Seconds(std::chrono::milliseconds length) {
  char text[32];
  // %g drops trailing zeros: 1500 ms gives "1.5" and 2000 ms gives "2".
  std::snprintf(text, sizeof text, "%g", static_cast<double>(length.count()) / 1000.0);
  return text;
}

// The claim sleeps in the kernel for as long as another program holds the
// port. A one-shot timer signal, caught without SA_RESTART, ends the sleep
// with EINTR after wait.
int ClaimWithin(int fd, SystemCalls& calls, std::chrono::milliseconds wait) {
  struct sigaction wake {}, previous {};
  wake.sa_handler = WakeClaim;
  sigemptyset(&wake.sa_mask);
  wake.sa_flags = 0;
  sigaction(SIGALRM, &wake, &previous);
  itimerval once{};
  once.it_value.tv_sec = wait.count() / 1000;
  // The remainder in milliseconds becomes microseconds: a wait of 1500 ms is 1 s and 500000 us.
  once.it_value.tv_usec = static_cast<suseconds_t>(wait.count() % 1000 * 1000);
  // An all-zero value would disarm the timer and leave the claim without a limit, so a wait of
  // zero becomes one microsecond.
  if (once.it_value.tv_sec == 0 && once.it_value.tv_usec == 0) once.it_value.tv_usec = 1;
  setitimer(ITIMER_REAL, &once, nullptr);
  int result = calls.Ioctl(fd, PPCLAIM, nullptr);
  int reason = errno;
  itimerval off{};
  // Disarmed before the previous handler returns, so that a late alarm does not reach it.
  setitimer(ITIMER_REAL, &off, nullptr);
  sigaction(SIGALRM, &previous, nullptr);
  // The caller tells a timeout from other failures by errno, which the cleanup calls may have
  // changed.
  errno = reason;
  return result;
}

}  // namespace

std::unique_ptr<ParallelPortLines> ParallelPortLines::Open(const std::string& device, SystemCalls& calls,
                                                           std::chrono::milliseconds claim_wait, std::string& error) {
  platform::OwnedFd owned(calls.Open(device.c_str(), O_RDWR), &calls);
  const int fd = owned.fd();
  if (!owned.valid()) {
    int reason = errno;
    error = "cannot open " + device + ": " + std::strerror(reason) + OpenAdvice(reason);
    return nullptr;
  }
  // What the device is, asked before its lock and without claiming it: a
  // name that is no parallel port is said as such, whoever holds it.
  unsigned int modes = 0;
  if (calls.Ioctl(fd, PPGETMODES, &modes) != 0) {
    int reason = errno;
    error = reason == ENODEV ? "cannot use " + device + ": no parallel port behind it; check that the PC has one"
                             : "cannot use " + device + ": not a parallel port device; name the PC's parallel port "
                                                        "(/dev/parport0)";
    return nullptr;
  }
  if (LockPort(fd, calls) == PortLock::kHeld) {
    error = PortInUseLine(device, LockedPortHolder(device));
    return nullptr;
  }
  if (ClaimWithin(fd, calls, claim_wait) != 0) {
    int reason = errno;
    // EINTR is the mark of the timer cutting the claim short. The holder is given as held but
    // without a name, as the claim does not tell who has the port.
    error = reason == EINTR ? PortInUseLine(device, {true, {}, -1}) + " (it did not let the port go within " +
                                  Seconds(claim_wait) + " s)"
                            : "cannot claim " + device + ": " + std::strerror(reason) +
                                  "; is another program (a printer service) using the port?";
    return nullptr;
  }
  // Built only once the claim has succeeded, because its destructor releases the port; the earlier
  // returns just close the descriptor.
  auto lines = std::make_unique<ParallelPortLines>(calls, std::move(owned), device);
  // Both clocks idle high.
  if (!lines->Write(false, true).ok()) {
    error = "cannot write to " + device + ": " + std::strerror(errno);
    return nullptr;
  }
  return lines;
}

ParallelPortLines::~ParallelPortLines() {
  calls_.Ioctl(fd_.fd(), PPRELEASE, nullptr);  // then fd_ closes
}

LinkStatus ParallelPortLines::Write(bool data, bool clock) {
  // Both outputs share one register and are written together: data low and clock high gives 0x02,
  // the idle state set by Open.
  unsigned char value = static_cast<unsigned char>((data ? kDataOut : 0) | (clock ? kClockOut : 0));
  if (calls_.Ioctl(fd_.fd(), PPWDATA, &value) != 0) {
    return LinkFailure(LinkError::kPortClosed, device_ + ": " + std::strerror(errno));
  }
  return LinkOk();
}

LinkStatus ParallelPortLines::Read(bool& clock, bool& data) {
  // A single read of the register supplies both levels, so clock and data belong to the same
  // moment.
  unsigned char status = 0;
  if (calls_.Ioctl(fd_.fd(), PPRSTATUS, &status) != 0) {
    return LinkFailure(LinkError::kPortClosed, device_ + ": " + std::strerror(errno));
  }
  clock = (status & kClockIn) != 0;
  data = (status & kDataIn) != 0;
  return LinkOk();
}

}  // namespace handheld
