#pragma once
// A terminal device (the board's USB serial port) set up the way the board
// talks: 115200 baud, 8 data bits, no parity, one stop bit, raw, no flow
// control. The file is non-blocking; every wait is a poll with a time limit.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "serial_channel.h"

namespace handheld {

class SerialPort : public SerialChannel {
 public:
  // Opens and sets up path. On failure nullptr, with errno_value and what
  // failed in reason ("cannot open" or "cannot set up").
  static std::unique_ptr<SerialPort> Open(const std::string& path, int& errno_value, std::string& reason);
  ~SerialPort() override;
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  SerialRead Read(std::uint8_t& byte, std::chrono::milliseconds wait) override;
  bool Write(std::span<const std::uint8_t> bytes, std::chrono::milliseconds wait) override;
  void DiscardInput() override;

 private:
  explicit SerialPort(int fd) : fd_(fd) {}

  int fd_;
  // Bytes read from the device ahead of the caller.
  std::uint8_t buffer_[256];
  std::size_t buffered_ = 0;
  std::size_t next_ = 0;
};

}  // namespace handheld
