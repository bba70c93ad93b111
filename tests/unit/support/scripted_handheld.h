#pragma once
// A handheld at the far end of a byte link that answers what a test
// scripts byte by byte: what no real handheld would send, or a fault at a
// chosen byte. What the PC sends is dropped; the script's end is silence.

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "block_rules.h"
#include "byte_channel.h"

namespace scripted {

using Bytes = std::vector<std::uint8_t>;

class ScriptedHandheld : public handheld::ByteChannel {
 public:
  explicit ScriptedHandheld(Bytes bytes, std::chrono::microseconds timeout = std::chrono::seconds(1))
      : bytes_(std::move(bytes)), timeout_(timeout) {}
  handheld::LinkStatus SendByte(std::uint8_t) override { return handheld::LinkOk(); }
  handheld::LinkStatus ReceiveByte(std::uint8_t& byte, std::chrono::microseconds) override {
    if (next_ == bytes_.size()) {
      ++waits_after_script_;
      return handheld::LinkFailure(handheld::LinkError::kNotResponding, "silent");
    }
    byte = bytes_[next_++];
    return handheld::LinkOk();
  }
  std::chrono::microseconds Timeout() const override { return timeout_; }
  // The script's bytes the PC has taken.
  std::size_t taken() const { return next_; }
  // The PC's waits for a byte once the script had run out: a request, or a
  // block, that it went on with after the script's end.
  int waits_after_script() const { return waits_after_script_; }

 private:
  Bytes bytes_;
  std::chrono::microseconds timeout_;
  std::size_t next_ = 0;
  int waits_after_script_ = 0;
};

// The handheld's side of a block the PC sends: its ready, then the check
// byte back.
inline Bytes Takes(const Bytes& block) { return {handheld::kReadyByte, handheld::CheckByte(block)}; }

// A block the handheld sends.
inline Bytes Gives(const Bytes& block) {
  Bytes bytes = {handheld::kStartByte, static_cast<std::uint8_t>(block.size() & 0xFF),
                 static_cast<std::uint8_t>(block.size() >> 8)};
  bytes.insert(bytes.end(), block.begin(), block.end());
  bytes.push_back(handheld::CheckByte(block));
  return bytes;
}

inline Bytes Joined(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

}  // namespace scripted
