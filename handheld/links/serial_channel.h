#pragma once
// The bytes between ft and the adapter board: what the adapter link needs of
// a serial port, so that tests and the fuzz target can stand in for one.

#include <chrono>
#include <cstdint>
#include <span>

namespace handheld {

enum class SerialRead { kByte, kTimeout, kClosed };

class SerialChannel {
 public:
  virtual ~SerialChannel() = default;
  // The next byte, waiting at most wait for it. kClosed: the device is gone
  // (the board unplugged) or failed.
  virtual SerialRead Read(std::uint8_t& byte, std::chrono::milliseconds wait) = 0;
  // All of bytes, each chunk waiting at most wait for room; false when they
  // could not all be written.
  virtual bool Write(std::span<const std::uint8_t> bytes, std::chrono::milliseconds wait) = 0;
  // Throws away whatever has arrived and not been read yet.
  virtual void DiscardInput() = 0;
  // Resets the board on purpose: closes the port so that its modem lines
  // drop, and opens it again, which raises them. False when the port cannot
  // be opened again; every later call then fails as on an unplugged board.
  virtual bool Reset() = 0;
};

}  // namespace handheld
