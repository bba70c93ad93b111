#pragma once
// The far side of a link for the protocol's fuzz targets: the bytes it sends
// are the fuzz input, the bytes sent to it are kept, and time is a clock of
// our own that moves only when a wait or a pause happens, so that a target
// never sleeps and a deadline can be checked exactly.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "block_rules.h"
#include "byte_channel.h"
#include "fake_clock.h"
#include "fuzz_check.h"
#include "link.h"

namespace fuzz_link {

using std::chrono::microseconds;

// Time that passes only through Pause and the channel's waits, shared with
// the unit tests.
using FakeClock = test_support::FakeClock;

// What the far side does once its bytes are used up.
enum class End { kSilent, kClosed };

// A byte channel whose far side sends the given bytes, one microsecond
// apart. After the last one it falls silent (every wait runs out) or closes.
// The near side's bytes are kept; the port may close after a given number
// of them (0: never).
class FarSide : public handheld::ByteChannel {
 public:
  static constexpr microseconds kTimeout = std::chrono::seconds(5);
  // A role that gets nothing more must give up: this many waits in vain
  // are far more than any exchange needs.
  static constexpr int kMaxWaitsInVain = 200;

  FarSide(std::span<const std::uint8_t> bytes, FakeClock& clock, End end, std::size_t close_after_sent)
      : bytes_(bytes), clock_(clock), end_(end), close_after_sent_(close_after_sent) {}

  handheld::LinkStatus SendByte(std::uint8_t byte) override {
    if (close_after_sent_ != 0 && sent.size() >= close_after_sent_) {
      closed = true;
      return handheld::LinkFailure(handheld::LinkError::kPortClosed, "closed");
    }
    sent.push_back(byte);
    return handheld::LinkOk();
  }
  handheld::LinkStatus ReceiveByte(std::uint8_t& byte, microseconds first_wait) override {
    FUZZ_CHECK(first_wait.count() > 0 && first_wait <= kTimeout, "a wait for a byte beyond the timeout");
    if (next_ < bytes_.size()) {
      clock_.Advance(microseconds(1));
      byte = bytes_[next_++];
      return handheld::LinkOk();
    }
    if (end_ == End::kClosed) {
      closed = true;
      return handheld::LinkFailure(handheld::LinkError::kPortClosed, "closed");
    }
    if (waits_in_vain_ == 0) silent_since = clock_.Now();
    ++waits_in_vain_;
    FUZZ_CHECK(waits_in_vain_ <= kMaxWaitsInVain, "the role keeps waiting for a far side that has gone silent");
    clock_.Advance(first_wait);
    return handheld::LinkFailure(handheld::LinkError::kNotResponding, "silent");
  }
  microseconds Timeout() const override { return kTimeout; }

  bool Silent() const { return waits_in_vain_ > 0; }
  bool UsedUp() const { return next_ == bytes_.size(); }

  std::vector<std::uint8_t> sent;
  bool closed = false;  // the port was closed on the role
  std::chrono::steady_clock::time_point silent_since{};

 private:
  std::span<const std::uint8_t> bytes_;
  FakeClock& clock_;
  End end_;
  std::size_t close_after_sent_;
  std::size_t next_ = 0;
  int waits_in_vain_ = 0;
};

// The pauses of a link: none (a socket), or the wire's, with the handheld's
// re-offered ready.
inline handheld::BlockPauses Pauses(bool wire, bool handheld_side) {
  handheld::BlockPauses pauses;
  if (wire) {
    pauses.after_ready = std::chrono::milliseconds(50);
    pauses.before_acknowledge = microseconds(100);
    if (handheld_side) pauses.reoffer_ready = std::chrono::milliseconds(200);
  }
  return pauses;
}

// A link over the far side's bytes that keeps every whole block it moved.
class RecordingLink : public handheld::Link {
 public:
  RecordingLink(FarSide& far_side, FakeClock& clock, handheld::BlockPauses pauses)
      : link_(far_side, clock, pauses) {}
  handheld::LinkStatus SendBlock(std::span<const std::uint8_t> block) override {
    handheld::LinkStatus status = link_.SendBlock(block);
    if (status.ok()) sent.emplace_back(block.begin(), block.end());
    return status;
  }
  handheld::LinkStatus ReceiveBlock(std::vector<std::uint8_t>& block, std::size_t max_length) override {
    handheld::LinkStatus status = link_.ReceiveBlock(block, max_length);
    if (status.ok()) {
      FUZZ_CHECK(!block.empty() && block.size() <= max_length, "a block received beyond its bounds");
      received.push_back(block);
    }
    return status;
  }

  std::vector<std::vector<std::uint8_t>> sent;
  std::vector<std::vector<std::uint8_t>> received;

 private:
  handheld::ByteLink link_;
};

// Once the far side went silent, a role gives up within the timeout of the
// wait it was in (a re-offering ready included), never later.
inline void CheckDeadline(const FarSide& far_side, FakeClock& clock) {
  FUZZ_CHECK(clock.longest_pause() <= std::chrono::seconds(1), "a pause of more than a second");
  if (!far_side.Silent()) return;
  FUZZ_CHECK(clock.Now() - far_side.silent_since <= 2 * FarSide::kTimeout,
             "the role went on past the deadline after the far side fell silent");
}

}  // namespace fuzz_link
