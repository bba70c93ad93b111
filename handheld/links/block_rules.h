#pragma once
// The block rules of a byte link, the same for both ends:
//   sending:   receive the ready (5Ah); pause; A5h, length low, length high,
//              the data, the check byte; receive the check byte back.
//   receiving: send the ready (5Ah); receive A5h, the length, the data and
//              the check byte (length, data and check add up to 0 mod 256);
//              pause; send the check byte back as the acknowledgement.
// The pauses are the PC's over the wire; a test rig's byte link has none.

#include <chrono>
#include <cstdint>
#include <span>
#include <vector>

#include "byte_channel.h"
#include "link.h"

namespace handheld {

constexpr std::uint8_t kReadyByte = 0x5A;
constexpr std::uint8_t kStartByte = 0xA5;

struct BlockPauses {
  std::chrono::microseconds after_ready{0};       // the far end turns to receiving
  std::chrono::microseconds before_acknowledge{0};
  // Zero: the ready is sent once. Otherwise the ready is offered again when
  // no start byte has begun within this time, as the handheld does on the
  // wire (a PC that read a ready but sent nothing has gone back to reading).
  std::chrono::microseconds reoffer_ready{0};
};

// 0 minus every length and data byte, in 8-bit arithmetic.
std::uint8_t CheckByte(std::span<const std::uint8_t> block);

LinkStatus SendBlockOverBytes(ByteChannel& channel, Clock& clock, const BlockPauses& pauses,
                              std::span<const std::uint8_t> block);
LinkStatus ReceiveBlockOverBytes(ByteChannel& channel, Clock& clock, const BlockPauses& pauses,
                                 std::vector<std::uint8_t>& block, std::size_t max_length);

// A Link made of a byte channel and the block rules.
class ByteLink : public Link {
 public:
  ByteLink(ByteChannel& channel, Clock& clock, BlockPauses pauses)
      : channel_(channel), clock_(clock), pauses_(pauses) {}
  LinkStatus SendBlock(std::span<const std::uint8_t> block) override {
    return SendBlockOverBytes(channel_, clock_, pauses_, block);
  }
  LinkStatus ReceiveBlock(std::vector<std::uint8_t>& block, std::size_t max_length) override {
    return ReceiveBlockOverBytes(channel_, clock_, pauses_, block, max_length);
  }

 private:
  ByteChannel& channel_;
  Clock& clock_;
  BlockPauses pauses_;
};

}  // namespace handheld
