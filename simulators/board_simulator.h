#pragma once
// The adapter board's side of its serial protocol over a pseudo-terminal, as
// firmware 1.2 behaves: ft opens the terminal's device as it would open the
// board's USB serial port. The board gets in step on SYN and answers Init,
// Ping, Wait, Send a block and Receive a block, passing the blocks to a
// BoardHandheld. It is as strict as the real one: its serial input holds one
// 63-byte ring besides the packet it fills, and bytes beyond that are lost
// without a word; a PC silent within a command gets NAK 1; a packet is
// acknowledged only when whole and when the one before has gone out to the
// handheld. Its times are the firmware's unless the faults scale them down.
// Faults also make it refuse with any NAK code at a chosen step, stay
// silent, or be unplugged (the terminal closed) there. Like a board whose
// reset follows the modem lines, it boots (losing what comes meanwhile) on
// the first opening and on an opening after a close with the hang-up on close
// set (HUPCL in the terminal's settings), and not otherwise. A block command
// that stops in the middle (the PC silent, gone, or cancelling; a fault
// placed there) leaves the handheld inside the block, and the handheld is
// told so.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "board_handheld.h"
#include "owned_fd.h"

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
  kReceiveEnd,     // in place of the ETX (a wrong check byte: NAK 6)
};

// How long the firmware waits, and how long its work with the handheld takes.
struct BoardTimes {
  std::chrono::milliseconds command_wait{2000};     // for the PC: the command byte after SOH, each length byte
  std::chrono::milliseconds data_wait{1000};        // for the PC: each byte of packet data
  std::chrono::milliseconds handheld_edge{2000};    // for the handheld: each clock edge
  std::chrono::milliseconds held_low_wait{10000};   // Wait, against a handheld that holds its clock low
  std::chrono::milliseconds silent_wait{5000};      // Wait, against a handheld whose clock never moves
  std::chrono::milliseconds after_ready{50};        // the pause before the start byte of a block sent
  std::chrono::microseconds packet_out{0};          // clocking a packet out to the handheld
  // Each byte of a block to the PC, the pace of the handheld and the serial
  // line (87 microseconds at 115200 baud); none unless a test asks.
  std::chrono::microseconds to_pc_byte{0};
};

struct BoardFaults {
  // The boot: after an opening that resets the board, bytes are lost this long.
  std::chrono::milliseconds reset_time{0};
  BoardTimes times;
  bool silent = false;                      // never answers anything
  bool silent_after_sync = false;           // answers SYN, then nothing
  std::uint8_t version_high = 1;
  std::uint8_t version_low = 2;
  std::uint8_t packet_size = 60;
  // The handheld on the lines: what it shows before its ready 5Ah in Send a
  // block, its start byte in Receive a block, whether it takes the
  // acknowledgement of a block it sent, whether it holds its clock low.
  std::vector<std::uint8_t> before_ready;
  std::uint8_t start_byte = 0xA5;
  bool takes_no_acknowledgement = false;
  bool clock_held_low = false;
  // NAK nak_code at nak_step of the block command number nak_block (0 the
  // first Send or Receive a block of a session; Wait counts as none).
  Step nak_step = Step::kNone;
  std::uint8_t nak_code = 0;
  int nak_block = 0;
  // The same for closing the terminal, after which the board is gone.
  Step unplug_step = Step::kNone;
  int unplug_block = 0;
  // The serial line drops the byte of packet data with this number (from 0,
  // counted over the session; -1: none), as a line that loses bytes does.
  long lose_data_byte = -1;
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
  // How many of those openings reset the board: the first, and each after a
  // close with the hang-up on close set (the modem lines dropped).
  int Boots() const { return boots_.load(); }
  // How many times it has seen the port closed (a hang-up on its side).
  int Hangups() const { return hangups_.load(); }
  // Bytes of the PC lost because the serial input was full.
  long LostBytes() const { return lost_bytes_.load(); }
  // The board's output clock: low from reset until it first reads the handheld.
  bool OutputClockHigh() const { return output_clock_high_.load(); }

 private:
  enum class Read { kByte, kTimeout, kClosed };

  void Run();
  bool AwaitOpening();
  // Whether the port's settings ask for the modem lines to drop on close: a
  // pseudo-terminal's master reads the settings that its device was given.
  bool HangsUpOnClose() const;
  void IgnoreFor(std::chrono::milliseconds length);
  void Serve();
  // The next byte of the PC, waiting at most wait.
  Read Next(std::uint8_t& byte, std::chrono::milliseconds wait);
  // Whatever has arrived goes into the serial ring, and what does not fit
  // is lost; for length the board is busy with the handheld.
  bool Busy(std::chrono::microseconds length);
  void Pump();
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
  platform::OwnedFd master_;
  platform::OwnedFd stop_read_;   // readable once the board is to stop
  platform::OwnedFd stop_write_;
  std::string device_;
  std::thread thread_;
  std::atomic<int> openings_{0};
  std::atomic<int> boots_{0};
  std::atomic<int> hangups_{0};
  // A board just plugged in resets on the first opening.
  bool resets_on_opening_ = true;
  std::atomic<bool> unplugged_{false};
  std::atomic<long> lost_bytes_{0};
  std::atomic<bool> output_clock_high_{false};
  bool muted_ = false;
  // Inside a block with the handheld: its ready taken or its start byte
  // read, and not yet at the block's end.
  bool in_block_ = false;
  int block_command_ = -1;
  long data_bytes_ = 0;
  // The serial input the firmware has not read yet.
  std::deque<std::uint8_t> ring_;
};

}  // namespace adapter_sim
