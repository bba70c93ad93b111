#pragma once
// A byte channel that damages what it sends, for tests of the failures a
// real cable shows: one byte flipped, one byte lost, or silence from some
// byte on (a handheld switched off in the middle of a transfer).

#include <cstdint>

#include "byte_channel.h"

namespace handheld {

enum class Fault { kNone, kFlipByte, kDropByte, kStopAnswering };

class FaultyChannel : public ByteChannel {
 public:
  // The fault strikes the byte sent at position at (from 0) and, for
  // kStopAnswering, everything after it.
  FaultyChannel(ByteChannel& inner, Fault fault, std::uint64_t at) : inner_(inner), fault_(fault), at_(at) {}

  LinkStatus SendByte(std::uint8_t byte) override {
    std::uint64_t position = sent_++;
    if (fault_ == Fault::kStopAnswering && position >= at_) return LinkOk();
    if (position == at_ && fault_ == Fault::kDropByte) return LinkOk();
    if (position == at_ && fault_ == Fault::kFlipByte) byte = static_cast<std::uint8_t>(byte ^ 0x10);
    return inner_.SendByte(byte);
  }
  LinkStatus ReceiveByte(std::uint8_t& byte, std::chrono::microseconds first_wait) override {
    return inner_.ReceiveByte(byte, first_wait);
  }
  std::chrono::microseconds Timeout() const override { return inner_.Timeout(); }
  LinkStatus Flush() override { return inner_.Flush(); }
  std::uint64_t sent() const { return sent_; }

 private:
  ByteChannel& inner_;
  Fault fault_;
  std::uint64_t at_;
  std::uint64_t sent_ = 0;
};

}  // namespace handheld
