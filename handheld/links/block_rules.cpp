/*
 * Carries whole blocks over a channel that moves single bytes, in both directions, with a ready
 * byte before each block and an echoed check byte after it. Every step can fail, and the first
 * failing status is returned at once without trying the block again. Both directions compute the
 * check with CheckByte, so sender and receiver agree only if length and data arrived intact.
 */
#include "block_rules.h"

#include <cstdio>
#include <string>

namespace handheld {

namespace {

std::string Hex(std::uint8_t byte) {
  char text[8];
  std::snprintf(text, sizeof text, "%02Xh", byte);
  return text;
}

LinkStatus Receive(ByteChannel& channel, std::uint8_t& byte) { return channel.ReceiveByte(byte, channel.Timeout()); }

// Waits for the far end to begin its block after our ready. With a re-offer
// time the ready goes out again whenever that time passes without a start,
// until the channel's timeout has gone by.
LinkStatus ReceiveStart(ByteChannel& channel, Clock& clock, const BlockPauses& pauses, std::uint8_t& start) {
  // A single offer may wait the channel's longer block start time, whereas repeated offers below
  // are bounded by its ordinary timeout.
  if (pauses.reoffer_ready.count() == 0) {
    LinkStatus status = channel.SendByte(kReadyByte);
    if (!status.ok()) return status;
    return channel.ReceiveByte(start, channel.BlockStartTimeout());
  }
  auto give_up = clock.Now() + channel.Timeout();
  while (true) {
    LinkStatus status = channel.SendByte(kReadyByte);
    if (!status.ok()) return status;
    status = channel.ReceiveByte(start, pauses.reoffer_ready);
    // Only silence leads to another offer; a start byte or any other error ends the loop. The
    // deadline is looked at after a wait, so the ready goes out at least once and the total can
    // overrun by up to one interval. With a timeout of 1000 ms and offers every 300 ms, they go
    // out at 0, 300, 600 and 900, and the loop gives up at 1200.
    if (status.error != LinkError::kNotResponding || clock.Now() >= give_up) return status;
  }
}

}  // namespace

// For the data 01h 02h the length adds 2 and 0 and the data 3, so the sum is 5 and the check byte
// FBh: 05h + FBh = 100h, which is 0 in 8 bits.
std::uint8_t CheckByte(std::span<const std::uint8_t> block) {
  std::uint8_t sum = static_cast<std::uint8_t>(block.size() & 0xFF);
  sum = static_cast<std::uint8_t>(sum + ((block.size() >> 8) & 0xFF));
  for (std::uint8_t byte : block) sum = static_cast<std::uint8_t>(sum + byte);
  return static_cast<std::uint8_t>(0 - sum);
}

LinkStatus SendBlockOverBytes(ByteChannel& channel, Clock& clock, const BlockPauses& pauses,
                              std::span<const std::uint8_t> block) {
  // Refused before anything is read or sent, so a block of bad size does not disturb the exchange
  // with the far end.
  if (block.empty() || block.size() > kMaxBlockLength) {
    return LinkFailure(LinkError::kTransmission, "a block of " + std::to_string(block.size()) + " bytes");
  }
  std::uint8_t ready = 0;
  LinkStatus status = channel.ReceiveByte(ready, channel.BlockStartTimeout());
  if (!status.ok()) return status;
  if (ready != kReadyByte) return LinkFailure(LinkError::kTransmission, "expected the ready byte, got " + Hex(ready));
  // Gives the far end time to turn from sending its ready to receiving; the start byte must not go
  // out before this.
  clock.Pause(pauses.after_ready);

  std::uint8_t check = CheckByte(block);
  const std::uint8_t head[] = {kStartByte, static_cast<std::uint8_t>(block.size() & 0xFF),
                               static_cast<std::uint8_t>(block.size() >> 8)};
  for (std::uint8_t byte : head) {
    if (!(status = channel.SendByte(byte)).ok()) return status;
  }
  for (std::uint8_t byte : block) {
    if (!(status = channel.SendByte(byte)).ok()) return status;
  }
  if (!(status = channel.SendByte(check)).ok()) return status;

  std::uint8_t acknowledgement = 0;
  if (!(status = Receive(channel, acknowledgement)).ok()) return status;
  // The receiver echoes the check byte only when its own sum matches, so any other value means the
  // block did not get through.
  if (acknowledgement != check) {
    return LinkFailure(LinkError::kTransmission, "the block was not acknowledged (" + Hex(acknowledgement) +
                                                     " for check byte " + Hex(check) + ")");
  }
  return LinkOk();
}

LinkStatus ReceiveBlockOverBytes(ByteChannel& channel, Clock& clock, const BlockPauses& pauses,
                                 std::vector<std::uint8_t>& block, std::size_t max_length) {
  block.clear();
  std::uint8_t start = 0;
  LinkStatus status = ReceiveStart(channel, clock, pauses, start);
  if (!status.ok()) return status;
  if (start != kStartByte) return LinkFailure(LinkError::kTransmission, "wrong start byte " + Hex(start));

  std::uint8_t low = 0, high = 0;
  if (!(status = Receive(channel, low)).ok()) return status;
  if (!(status = Receive(channel, high)).ok()) return status;
  // The low byte comes first: 34h then 12h is 1234h, or 4660 bytes. The length is tested against
  // max_length before the buffer grows.
  std::size_t length = low | (static_cast<std::size_t>(high) << 8);
  if (length == 0) return LinkFailure(LinkError::kTransmission, "an empty block");
  if (length > max_length) {
    return LinkFailure(LinkError::kTransmission, "a block of " + std::to_string(length) +
                                                     " bytes, longer than the buffer of " + std::to_string(max_length));
  }
  block.resize(length);
  for (std::uint8_t& byte : block) {
    if (!(status = Receive(channel, byte)).ok()) return status;
  }
  std::uint8_t check = 0;
  if (!(status = Receive(channel, check)).ok()) return status;
  std::uint8_t expected = CheckByte(block);
  // The pause stands before the verdict so that an acknowledgement and a refusal are both preceded
  // by it.
  clock.Pause(pauses.before_acknowledge);
  if (check != expected) {
    // Acknowledge with a byte that is neither check byte, so that the
    // sender fails too, whichever byte was damaged on the way.
    std::uint8_t refusal = static_cast<std::uint8_t>(check + 1);
    // With check 10h and expected 11h, the first choice 11h would look like a good acknowledgement
    // to a sender whose check byte was damaged, so 12h goes out instead.
    if (refusal == expected) refusal = static_cast<std::uint8_t>(refusal + 1);
    if (channel.SendByte(refusal).ok()) channel.Flush();
    block.clear();
    return LinkFailure(LinkError::kTransmission, "wrong check byte " + Hex(check) + ", expected " + Hex(expected));
  }
  status = channel.SendByte(check);
  if (status.ok()) status = channel.Flush();
  // If the acknowledgement could not be sent, the sender cannot count the block as delivered, so
  // it is not handed to the caller either.
  if (!status.ok()) block.clear();
  return status;
}

}  // namespace handheld
