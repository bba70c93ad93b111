#pragma once
// The adapter board's side of its serial protocol over a pseudo-terminal:
// ft opens the terminal's device as it would open the board's USB serial
// port. Like the board it resets each time the port is opened (bytes are
// ignored for a moment), gets in step on SYN, answers Init, Ping, Wait, Send
// a block (packets, ACKs) and Receive a block (escapes, CAN), and passes the
// blocks to a BoardHandheld. Faults make it refuse with any NAK code at a
// chosen step, stay silent, or be unplugged (the terminal closed) there.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "board_handheld.h"

namespace adapter_sim {

// The steps at which a fault can be placed.
enum class Step {
  kNone,
  kWait,           // the answer to Wait for the handheld
  kSendLength,     // the answer to a block's length
  kSendPacket,     // the answer to the packet in the middle of a block
  kSendEnd,        // the answer after the last packet
  kReceiveStart,   // the answer to Receive a block, before STX
  kReceiveMiddle,  // halfway through a block's data
};

struct BoardFaults {
  std::chrono::milliseconds reset_time{0};  // after each opening, bytes are ignored this long
  bool silent = false;                      // never answers anything
  bool silent_after_sync = false;           // answers SYN, then nothing
  std::uint8_t version_high = 1;
  std::uint8_t version_low = 2;
  std::uint8_t packet_size = 60;
  // NAK nak_code at nak_step of the block command number nak_block (0 the
  // first Send or Receive a block of a session; Wait counts as none).
  Step nak_step = Step::kNone;
  std::uint8_t nak_code = 0;
  int nak_block = 0;
  // The same for closing the terminal, after which the board is gone.
  Step unplug_step = Step::kNone;
  int unplug_block = 0;
};

class BoardSimulator {
 public:
  BoardSimulator(BoardHandheld& handheld, BoardFaults faults);
  ~BoardSimulator();
  BoardSimulator(const BoardSimulator&) = delete;
  BoardSimulator& operator=(const BoardSimulator&) = delete;

  // Makes the pseudo-terminal and starts answering on it.
  bool Start(std::string& error);
  // The device to open, e.g. /dev/pts/7.
  const std::string& DevicePath() const { return device_; }
  // How many times the port has been opened so far.
  int Openings() const { return openings_.load(); }

 private:
  enum class Read { kByte, kClosed };

  void Run();
  bool AwaitOpening();
  void IgnoreFor(std::chrono::milliseconds length);
  void Serve();
  Read Next(std::uint8_t& byte);
  bool Send(std::span<const std::uint8_t> bytes);
  bool SendByte(std::uint8_t byte) { return Send(std::span<const std::uint8_t>(&byte, 1)); }
  bool Refuse(std::uint8_t code);
  // True when a fault is placed at step of the current block command; an
  // unplug closes the terminal, a NAK is sent.
  bool FaultAt(Step step, bool& go_on);
  bool Init();
  bool WaitCommand();
  bool SendBlockCommand();
  bool ReceiveBlockCommand();
  void Unplug();

  BoardHandheld& handheld_;
  BoardFaults faults_;
  int master_fd_ = -1;
  int stop_pipe_[2] = {-1, -1};
  std::string device_;
  std::thread thread_;
  std::atomic<int> openings_{0};
  std::atomic<bool> unplugged_{false};
  bool muted_ = false;
  int block_command_ = -1;
};

}  // namespace adapter_sim
