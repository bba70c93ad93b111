#pragma once
// One byte at a time between two ends: what the pins (bit clocking) and a
// socket carry. The block rules (block_rules.h) are written over it.

#include <chrono>
#include <cstdint>

#include "link.h"

namespace handheld {

class ByteChannel {
 public:
  virtual ~ByteChannel() = default;
  virtual LinkStatus SendByte(std::uint8_t byte) = 0;
  // first_wait bounds the wait for the byte to begin; once it has begun,
  // the rest of it has the channel's own timeout.
  virtual LinkStatus ReceiveByte(std::uint8_t& byte, std::chrono::microseconds first_wait) = 0;
  // The channel's timeout (FT_TIMEOUT): the wait for a byte that must come.
  virtual std::chrono::microseconds Timeout() const = 0;
  // The wait for the far end to begin a block (its ready, or its start byte
  // after our ready): the timeout, unless the channel lets the far end take
  // longer between blocks.
  virtual std::chrono::microseconds BlockStartTimeout() const { return Timeout(); }
  // Sends on what a channel that gathers bytes holds back (before a wait,
  // after an acknowledgement); the others have nothing to do.
  virtual LinkStatus Flush() { return LinkOk(); }
};

}  // namespace handheld
