#pragma once
// The bit clocking of the cable: a byte goes highest bit first, two bits a
// clock cycle, one on each edge; each end drives its own clock and data line
// and the far end's clock is the acknowledgement. Both clocks idle high.
//
// Sending, four times: put the bit on data (clock still high), pull clock
// low, wait for the far clock low; put the next bit, raise clock, wait for
// the far clock high. Receiving, four times: wait for the far clock low,
// take the bit, pull clock low; wait for it high, take the bit, raise clock.
// Every wait has the timeout; the only pause is the one before each byte
// that the PC sends (the handheld is slow).

#include <chrono>
#include <cstdint>
#include <vector>

#include "block_rules.h"
#include "byte_channel.h"
#include "lines.h"
#include "link.h"

namespace handheld {

class PinsChannel : public ByteChannel {
 public:
  PinsChannel(Lines& lines, Clock& clock, std::chrono::microseconds timeout, std::chrono::microseconds before_byte)
      : lines_(lines), clock_(clock), timeout_(timeout), before_byte_(before_byte) {}

  LinkStatus SendByte(std::uint8_t byte) override;
  LinkStatus ReceiveByte(std::uint8_t& byte, std::chrono::microseconds first_wait) override;
  std::chrono::microseconds Timeout() const override { return timeout_; }

  // Both outputs to their idle level (data low, clock high).
  LinkStatus Idle();
  LinkStatus WaitForFarClock(bool level, std::chrono::microseconds limit);
  // One clock cycle, two bits, either way.
  LinkStatus SendCycle(bool first, bool second);
  LinkStatus ReceiveCycle(bool& first, bool& second, std::chrono::microseconds first_wait);

 private:
  LinkStatus SetOutputs(bool data, bool clock);
  // Waits until the far clock is at level; data is the far data line then.
  LinkStatus WaitForClock(bool level, std::chrono::microseconds limit, bool& data);

  Lines& lines_;
  Clock& clock_;
  std::chrono::microseconds timeout_;
  std::chrono::microseconds before_byte_;
  bool data_out_ = false;
};

struct PinsSettings {
  std::chrono::microseconds timeout{5'000'000};
  std::chrono::microseconds before_byte{50};
  BlockPauses pauses;
  bool synchronise = true;  // get in step with the idle stream before the first block
};

// The PC's end of the cable: 50 microseconds before each byte, 50 ms after
// the handheld's ready, 100 microseconds before an acknowledgement, and the
// synchronisation with the idle stream first.
PinsSettings PcPins(std::chrono::microseconds timeout);

// What a synchronisation saw, for ft --probe: the clock cycles it took,
// whole bytes and the cycles let pass, and the bytes it read on the way.
struct SyncTrace {
  int cycles = 0;
  std::vector<std::uint8_t> bytes;
};

class PinsLink : public Link {
 public:
  PinsLink(Lines& lines, Clock& clock, const PinsSettings& settings)
      : channel_(lines, clock, settings.timeout, settings.before_byte),
        settings_(settings),
        link_(channel_, clock, settings.pauses) {}

  LinkStatus SendBlock(std::span<const std::uint8_t> block) override;
  LinkStatus ReceiveBlock(std::vector<std::uint8_t>& block, std::size_t max_length) override;

  // While idle the handheld sends 5Ah over and over; a reader that starts in
  // the wrong cycle sees 69h, A5h or 96h. Raise the clock, wait for the far
  // clock high (a far clock that is low already waits for us: let that cycle
  // pass), read a byte; while it is not 5Ah let one cycle pass unread and
  // read again. The handheld's next 5Ah is then its ready.
  LinkStatus Synchronise(SyncTrace* trace = nullptr);
  PinsChannel& channel() { return channel_; }
  // Gets in step now, as the first block would (and none after it does
  // again); for a caller that times the opening apart from the requests.
  LinkStatus GetInStep() { return EnsureInStep(); }
  // How often the link has got in step before a block: once for the whole
  // life of the link, however many requests it carries.
  int synchronisations() const { return synchronisations_; }

 private:
  LinkStatus EnsureInStep();

  PinsChannel channel_;
  PinsSettings settings_;
  ByteLink link_;
  bool in_step_ = false;
  int synchronisations_ = 0;
};

}  // namespace handheld
