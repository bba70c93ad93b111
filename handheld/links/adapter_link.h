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
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "link.h"
#include "serial_channel.h"
#include "wait_watcher.h"

namespace handheld {

// The board waits up to 5 s for the handheld's first byte and 2 s for each
// later one; the link gives it a second more for each.
constexpr std::chrono::milliseconds kBoardFirstByteWait{6000};
constexpr std::chrono::milliseconds kBoardLaterByteWait{3000};
// Answers the board gives on its own (Init, a NAK's code, SYN).
constexpr std::chrono::milliseconds kBoardOwnAnswerWait{2000};
// Wait for the handheld takes the board up to about 10 s (a handheld that
// holds its clock low): the link gives it this long, or FT_TIMEOUT when that
// is longer. It is the one wait of the link beyond FT_TIMEOUT's default.
constexpr std::chrono::milliseconds kBoardWaitCommandWait{11000};
// The board gives up on the PC 1 s after the last byte of packet data it got,
// and on the handheld no sooner than 2 s after the packet before went out to
// it: a NAK 1 that answers a packet sooner than this after it was written
// means bytes of it were lost on the serial line.
constexpr std::chrono::milliseconds kBoardPcSideLimit{1500};
// Getting in step: a SYN this often while the board has not answered one.
// Opening the port may reset the board (only the first opening after it is
// plugged in, since ft leaves the modem lines up on closing); a board silent
// for the first window is reset once on purpose and given the second.
constexpr std::chrono::milliseconds kBoardSynEvery{100};
constexpr std::chrono::milliseconds kBoardSynBeforeReset{2000};
constexpr std::chrono::milliseconds kBoardSynAfterReset{3000};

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
  bool reset = false;  // ft reset the board on purpose before it answered
  bool init_answered = false;  // a header came, of whatever version
  int version_high = 0;
  int version_low = 0;
  std::size_t packet_size = 0;
  std::string text;  // Init's line of text
};

// What Start came to: kNone, or the failure with the link's status and the
// whole line to show.
struct AdapterStarted {
  AdapterStartFailure failure = AdapterStartFailure::kNone;
  LinkStatus status;
  std::string message;
};

class AdapterLink : public Link {
 public:
  // device names the port in messages; every deadline is read on clock;
  // timeout is FT_TIMEOUT, which only Wait for the handheld can need.
  AdapterLink(std::unique_ptr<SerialChannel> channel, std::string device, Clock& clock,
              std::chrono::microseconds timeout);

  // Gets in step with the board, checks its version and waits for the
  // handheld, telling watcher (when there is one) of that wait.
  AdapterStarted Start(WaitWatcher* watcher = nullptr);

  LinkStatus SendBlock(std::span<const std::uint8_t> block) override;
  LinkStatus ReceiveBlock(std::vector<std::uint8_t>& block, std::size_t max_length) override;

  std::size_t packet_size() const { return packet_size_; }
  const BoardGreeting& greeting() const { return greeting_; }

 private:
  // SYN every kBoardSynEvery until the board answers SYN or window has
  // passed, skipping NAKs and their codes and anything else on the way.
  bool Synchronise(bool discard_input, std::chrono::milliseconds window);
  // Synchronise, resetting a board that is silent for the first window.
  bool SynchroniseOrReset();
  AdapterStarted Init();
  // ACK: ok; NAK and a code: the board's refusal; anything else: a failure.
  // packet_sent, for the answer to a packet, is when it was written: it tells
  // whom a NAK 1 waited for.
  LinkStatus AwaitAck(const char* after, std::chrono::milliseconds wait, const std::chrono::steady_clock::time_point* packet_sent = nullptr);
  // A NAK and its code; waited_for_pc when the board was waiting for bytes
  // of this PC.
  LinkStatus Refusal(std::uint8_t code, bool waited_for_pc);
  LinkStatus ReadFailure(SerialRead result, const char* waiting_for);
  LinkStatus Out(std::span<const std::uint8_t> bytes);
  // After CAN the board stops the block without a word: one SYN, and
  // everything up to its answer is what was on its way.
  bool Resynchronise();
  LinkStatus Fail(LinkStatus status);

  std::unique_ptr<SerialChannel> channel_;
  std::string device_;
  Clock& clock_;
  std::chrono::milliseconds wait_command_wait_;
  std::size_t packet_size_ = 0;
  // After a received block's ETX the board hands the acknowledgement to the
  // handheld; one that does not take it makes a NAK 1 follow about 2 s
  // later. Until this time a NAK 1 is that block's failure, whatever command
  // it seems to answer.
  std::optional<std::chrono::steady_clock::time_point> late_nak_until_;
  // Set once the board's state is unknown (a time-out, a reply out of place,
  // the port gone): every later call answers it again rather than reading the
  // rest of an earlier answer as a new one.
  LinkStatus broken_;
  BoardGreeting greeting_;
  // SYNs sent since the last one the board answered: their late answers may
  // still come.
  int syns_unanswered_ = 0;
};

}  // namespace handheld
