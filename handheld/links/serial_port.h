#pragma once
// A terminal device (the board's USB serial port) set up the way the board
// talks: 115200 baud, 8 data bits, no parity, one stop bit, raw, no flow
// control. The file is non-blocking; every wait is a poll with a time limit.
// The modem lines stay raised when the port is closed (no hang-up on close),
// so that the next opening does not reset a board that resets when they
// rise; Reset drops them on purpose.
// One port, one user: the device's lock is taken right after opening, and a
// real serial device is also put in exclusive mode (TIOCEXCL), which keeps
// out programs that take no lock, until it is closed.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "link.h"
#include "owned_fd.h"
#include "serial_channel.h"

namespace handheld {

// Which devices are put in exclusive mode. A pseudo-terminal is left out:
// its other end is a program of ours (a simulated board), not a port.
enum class ExclusiveMode { kRealDevices, kAlways };

// The reason SerialPort::Open gives for the terminal ft itself runs on.
inline constexpr const char* kOwnTerminal = "own terminal";

class SerialPort : public SerialChannel {
 public:
  // Opens and sets up path. On failure nullptr, with errno_value and what
  // failed in reason ("cannot open", "in use" when another opening has the
  // lock, "cannot use" for a name that is no terminal device, kOwnTerminal
  // for the terminal ft runs on, or "cannot set up"); what path names is
  // looked at before it is opened or its lock taken.
  // Its waits end by clock.
  static std::unique_ptr<SerialPort> Open(const std::string& path, int& errno_value, std::string& reason,
                                          Clock& clock, ExclusiveMode exclusive = ExclusiveMode::kRealDevices);
  ~SerialPort() override;
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  SerialRead Read(std::uint8_t& byte, std::chrono::milliseconds wait) override;
  bool Write(std::span<const std::uint8_t> bytes, std::chrono::milliseconds wait) override;
  void DiscardInput() override;
  bool Reset() override;

 private:
  SerialPort(platform::OwnedFd fd, bool exclusive, Clock& clock)
      : fd_(std::move(fd)), exclusive_(exclusive), clock_(clock) {}
  // Lets go of the device: out of exclusive mode, closed.
  void Close();

  platform::OwnedFd fd_;
  std::string path_;
  ExclusiveMode exclusive_request_ = ExclusiveMode::kRealDevices;
  bool exclusive_;  // cleared again before closing: the mode outlives the opening
  Clock& clock_;
  // Bytes read from the device ahead of the caller.
  std::uint8_t buffer_[256];
  std::size_t buffered_ = 0;
  std::size_t next_ = 0;
};

}  // namespace handheld
