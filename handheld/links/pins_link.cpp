/*
 * Moves bits over the cable by polling and driving its lines, builds bytes from four two-bit
 * cycles, and finds where a byte starts before the first block. Blocks in both directions pass
 * EnsureInStep, then go to link_, which works on the same channel. A cycle that fails returns at
 * once and leaves the lines as they then stand.
 */
#include "pins_link.h"

namespace handheld {

namespace {

// Four alignments, each tried twice: a line that is not the idle stream
// shows within these.
constexpr int kSynchroniseTries = 8;

}  // namespace

// The data level is kept so that ReceiveCycle can move the clock alone and leave the data line as
// it was.
LinkStatus PinsChannel::SetOutputs(bool data, bool clock) {
  data_out_ = data;
  return lines_.Write(data, clock);
}

LinkStatus PinsChannel::Idle() { return SetOutputs(false, true); }

LinkStatus PinsChannel::WaitForFarClock(bool level, std::chrono::microseconds limit) {
  bool ignored = false;
  return WaitForClock(level, limit, ignored);
}

// The level is checked before the deadline, so even a limit of 0 takes one sample. On success data
// comes from the same Read that saw the clock at level, which pairs the bit with its edge.
LinkStatus PinsChannel::WaitForClock(bool level, std::chrono::microseconds limit, bool& data) {
  auto deadline = clock_.Now() + limit;
  while (true) {
    bool far_clock = false;
    LinkStatus status = lines_.Read(far_clock, data);
    if (!status.ok()) return status;
    if (far_clock == level) return LinkOk();
    if (clock_.Now() >= deadline) {
      return LinkFailure(LinkError::kNotResponding, level ? "the handheld's clock stays low" : "no clock edge from the handheld");
    }
  }
}

// Data and clock change in separate writes: the bit stands on the line before the edge that
// announces it. The cycle ends with both clocks high, as the next one needs.
LinkStatus PinsChannel::SendCycle(bool first, bool second) {
  bool ignored = false;
  LinkStatus status;
  if (!(status = SetOutputs(first, true)).ok()) return status;
  if (!(status = SetOutputs(first, false)).ok()) return status;
  if (!(status = WaitForClock(false, timeout_, ignored)).ok()) return status;
  if (!(status = SetOutputs(second, false)).ok()) return status;
  if (!(status = SetOutputs(second, true)).ok()) return status;
  return WaitForClock(true, timeout_, ignored);
}

LinkStatus PinsChannel::ReceiveCycle(bool& first, bool& second, std::chrono::microseconds first_wait) {
  LinkStatus status;
  // Only this wait uses first_wait, since the far end may take its time to begin; once the cycle
  // runs, timeout_ applies.
  if (!(status = WaitForClock(false, first_wait, first)).ok()) return status;
  if (!(status = SetOutputs(data_out_, false)).ok()) return status;
  if (!(status = WaitForClock(true, timeout_, second)).ok()) return status;
  return SetOutputs(data_out_, true);
}

LinkStatus PinsChannel::SendByte(std::uint8_t byte) {
  clock_.Pause(before_byte_);
  // The shifts are 7, 5, 3 and 1: 5Ah (01011010) goes out as the pairs 01, 01, 10, 10.
  for (int shift = 7; shift > 0; shift -= 2) {
    LinkStatus status = SendCycle((byte >> shift) & 1, (byte >> (shift - 1)) & 1);
    if (!status.ok()) return status;
  }
  return LinkOk();
}

LinkStatus PinsChannel::ReceiveByte(std::uint8_t& byte, std::chrono::microseconds first_wait) {
  std::uint8_t value = 0;
  for (int cycle = 0; cycle < 4; ++cycle) {
    bool first = false, second = false;
    LinkStatus status = ReceiveCycle(first, second, cycle == 0 ? first_wait : timeout_);
    if (!status.ok()) return status;
    // For 5Ah the value grows 01h, 05h, 16h, 5Ah.
    value = static_cast<std::uint8_t>((value << 2) | (first ? 2 : 0) | (second ? 1 : 0));
  }
  // Set only after all four cycles, so a failed receive leaves the caller's byte alone.
  byte = value;
  return LinkOk();
}

PinsSettings PcPins(std::chrono::microseconds timeout) {
  PinsSettings settings;
  settings.timeout = timeout;
  settings.before_byte = std::chrono::microseconds(50);
  settings.pauses.after_ready = std::chrono::milliseconds(50);
  settings.pauses.before_acknowledge = std::chrono::microseconds(100);
  settings.synchronise = true;
  return settings;
}

LinkStatus PinsLink::Synchronise(SyncTrace* trace) {
  SyncTrace unused;
  SyncTrace& seen = trace != nullptr ? *trace : unused;
  bool ignored = false;
  LinkStatus status = channel_.Idle();
  if (!status.ok()) return status;
  // A handheld caught in the middle of a cycle holds its clock low until the
  // cycle is acknowledged: that cycle passes unread, and the far clock is high.
  if (!channel_.WaitForFarClock(true, std::chrono::microseconds(0)).ok()) {
    if (!(status = channel_.ReceiveCycle(ignored, ignored, settings_.timeout)).ok()) return status;
    ++seen.cycles;
  }
  // Each miss uses five cycles, which moves the start by one within the four-cycle byte. Starting
  // one cycle late in a steady stream reads 69h, A5h, 96h, then 5Ah: 19 cycles in all.
  for (int attempt = 0; attempt < kSynchroniseTries; ++attempt) {
    std::uint8_t byte = 0;
    if (!(status = channel_.ReceiveByte(byte, settings_.timeout)).ok()) return status;
    seen.cycles += 4;
    seen.bytes.push_back(byte);
    if (byte == kReadyByte) return LinkOk();
    // One cycle passes unread: the next byte starts one cycle later.
    if (!(status = channel_.ReceiveCycle(ignored, ignored, settings_.timeout)).ok()) return status;
    ++seen.cycles;
  }
  return LinkFailure(LinkError::kTransmission, "no idle stream (5Ah) from the handheld");
}

LinkStatus PinsLink::EnsureInStep() {
  if (in_step_ || !settings_.synchronise) return LinkOk();
  // Counted before the outcome is known. A failure leaves in_step_ false, so the next block tries
  // again.
  ++synchronisations_;
  LinkStatus status = Synchronise();
  in_step_ = status.ok();
  return status;
}

LinkStatus PinsLink::SendBlock(std::span<const std::uint8_t> block) {
  LinkStatus status = EnsureInStep();
  if (!status.ok()) return status;
  return link_.SendBlock(block);
}

LinkStatus PinsLink::ReceiveBlock(std::vector<std::uint8_t>& block, std::size_t max_length) {
  LinkStatus status = EnsureInStep();
  if (!status.ok()) return status;
  return link_.ReceiveBlock(block, max_length);
}

}  // namespace handheld
