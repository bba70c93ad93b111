#pragma once
// The handheld through the USB adapter board: a block link whose blocks the
// board clocks to and from the handheld itself (start byte, check byte,
// pauses). ft speaks the board's serial protocol: SYN to get in step, Init,
// Wait for the handheld, then one Send a block or Receive a block command per
// block. Every read from the board has a deadline longer than the board's own
// waits, so that a silent handheld is reported by the board (NAK 1) and a
// silent or unplugged board by the link.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "link.h"
#include "serial_channel.h"

namespace handheld {

// The board waits up to 5 s for the handheld's first byte and 2 s for each
// later one; the link gives it a second more for each.
constexpr std::chrono::milliseconds kBoardFirstByteWait{6000};
constexpr std::chrono::milliseconds kBoardLaterByteWait{3000};
// Answers the board gives on its own (Init, a NAK's code, the end after CAN).
constexpr std::chrono::milliseconds kBoardOwnAnswerWait{2000};
// Getting in step: this many SYNs, each given this long for the answer.
constexpr int kBoardSyncTries = 10;
constexpr std::chrono::milliseconds kBoardSyncWait{1000};

// Why the board could not be used at all.
enum class AdapterStartFailure {
  kNone,
  kSilent,         // no SYN came back
  kWrongFirmware,  // Init answered another major version, or not as 1.x does
  kLink,           // Wait or the line itself failed: see the status
};

// What Start saw of the board, for ft --probe: how long it took to answer
// SYN (its boot, when the port's opening reset it), and its Init header.
struct BoardGreeting {
  bool answered_syn = false;
  std::chrono::microseconds syn_answered_after{0};
  bool init_answered = false;  // a header came, of whatever version
  int version_high = 0;
  int version_low = 0;
  std::size_t packet_size = 0;
  std::string text;  // Init's line of text
};

class AdapterLink : public Link {
 public:
  // device names the port in messages; every deadline is read on clock.
  AdapterLink(std::unique_ptr<SerialChannel> channel, std::string device, Clock& clock);

  // Gets in step with the board, checks its version and waits for the
  // handheld. message is the whole line to show when it fails.
  AdapterStartFailure Start(LinkStatus& status, std::string& message);

  LinkStatus SendBlock(std::span<const std::uint8_t> block) override;
  LinkStatus ReceiveBlock(std::vector<std::uint8_t>& block, std::size_t max_length) override;

  std::size_t packet_size() const { return packet_size_; }
  const BoardGreeting& greeting() const { return greeting_; }

 private:
  // SYN until the board answers SYN, skipping NAKs and their codes and
  // anything else on the way.
  bool Synchronise(bool discard_input);
  AdapterStartFailure Init(LinkStatus& status, std::string& message);
  // ACK: ok; NAK and a code: the board's refusal; anything else: a failure.
  LinkStatus AwaitAck(const char* after, std::chrono::milliseconds wait);
  LinkStatus Refusal(std::uint8_t code);
  LinkStatus ReadFailure(SerialRead result, const char* waiting_for);
  LinkStatus Out(std::span<const std::uint8_t> bytes);
  // After CAN: reads up to the board's end of the block (NAK and a code, or
  // ETX); false when it did not come.
  bool DrainCancelledBlock();
  LinkStatus Fail(LinkStatus status);

  std::unique_ptr<SerialChannel> channel_;
  std::string device_;
  Clock& clock_;
  std::size_t packet_size_ = 0;
  // Set once the board's state is unknown (a time-out, a reply out of place,
  // the port gone): every later call answers it again rather than reading the
  // rest of an earlier answer as a new one.
  LinkStatus broken_;
  BoardGreeting greeting_;
};

}  // namespace handheld
