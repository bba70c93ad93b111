#include "board_simulator.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "adapter_bytes.h"

namespace adapter_sim {
namespace {

using handheld::kBoardAck;
using handheld::kBoardCan;
using handheld::kBoardDle;
using handheld::kBoardEtx;
using handheld::kBoardNak;
using handheld::kBoardSoh;
using handheld::kBoardStx;
using handheld::kBoardSyn;

constexpr char kInitText[] = "simulated adapter board";
// The firmware's serial input: a ring of this many bytes besides the packet
// it is filling.
constexpr std::size_t kRingSize = 63;
// Between commands the board waits for the PC as long as it takes.
constexpr std::chrono::milliseconds kForever{-1};
// How often the board looks whether the port has been opened: a
// pseudo-terminal says when its device is closed, not when it is opened.
constexpr int kOpeningPoll_ms = 5;
// The data of a received block goes out in pieces this long, so that a CAN
// from the PC is noticed in the middle.
constexpr std::size_t kReceivePiece = 32;

}  // namespace

BoardSimulator::BoardSimulator(BoardHandheld& handheld, BoardFaults faults) : handheld_(handheld), faults_(faults) {}

BoardSimulator::~BoardSimulator() {
  if (thread_.joinable()) {
    char stop = 1;
    (void)!write(stop_write_.fd(), &stop, 1);
    thread_.join();
  }
}

bool BoardSimulator::Start(std::string& error) {
  master_ = platform::OwnedFd(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
  int stop_pipe[2];
  if (!master_.valid() || grantpt(master_.fd()) != 0 || unlockpt(master_.fd()) != 0 ||
      pipe2(stop_pipe, O_CLOEXEC) != 0) {
    error = std::string("no pseudo-terminal: ") + std::strerror(errno);
    return false;
  }
  stop_read_ = platform::OwnedFd(stop_pipe[0]);
  stop_write_ = platform::OwnedFd(stop_pipe[1]);
  // ptsname_r: ptsname's one buffer is shared by every board that starts at
  // the same time on another thread.
  char name[64];
  if (int failed = ptsname_r(master_.fd(), name, sizeof name); failed != 0) {
    error = std::string("no pseudo-terminal name: ") + std::strerror(failed);
    return false;
  }
  device_ = name;
  // Opened and closed once, the terminal reports a hang-up until the next
  // opening: that is how the board sees ft open the port.
  platform::OwnedFd slave(open(device_.c_str(), O_RDWR | O_NOCTTY));
  if (!slave.valid()) {
    error = "cannot open " + device_ + ": " + std::strerror(errno);
    return false;
  }
  // A serial port hangs up on close until a program says otherwise; a
  // pseudo-terminal starts without it.
  termios settings{};
  if (tcgetattr(slave.fd(), &settings) == 0) {
    settings.c_cflag |= HUPCL;
    (void)tcsetattr(slave.fd(), TCSANOW, &settings);
  }
  slave.Close();
  fcntl(master_.fd(), F_SETFL, fcntl(master_.fd(), F_GETFL) | O_NONBLOCK);
  thread_ = std::thread([this] { Run(); });
  return true;
}

void BoardSimulator::Run() {
  while (AwaitOpening()) {
    ++openings_;
    muted_ = faults_.silent;
    block_command_ = -1;
    data_bytes_ = 0;
    ring_.clear();
    handheld_.StartSession();
    // The modem lines rose: the board resets only when they were down, and
    // loses what comes during its boot.
    if (resets_on_opening_) {
      ++boots_;
      output_clock_high_ = false;
      IgnoreFor(faults_.reset_time);
    }
    Serve();
    handheld_.EndSession();
    if (unplugged_) return;
    // The close is the hang-up seen on this side; the settings it left say
    // whether the lines dropped with it.
    resets_on_opening_ = HangsUpOnClose();
    ++hangups_;
  }
}

bool BoardSimulator::HangsUpOnClose() const {
  termios settings{};
  return tcgetattr(master_.fd(), &settings) == 0 && (settings.c_cflag & HUPCL) != 0;
}

bool BoardSimulator::AwaitOpening() {
  for (;;) {
    // Stopped while the port is still open: no session more.
    pollfd stopped{stop_read_.fd(), POLLIN, 0};
    if (poll(&stopped, 1, 0) > 0) return false;
    pollfd master{master_.fd(), POLLIN, 0};
    if (poll(&master, 1, 0) >= 0 && !(master.revents & POLLHUP)) return true;
    // Whatever the last session left unread goes with it.
    std::uint8_t rest[256];
    while (read(master_.fd(), rest, sizeof rest) > 0) {
    }
    pollfd stop{stop_read_.fd(), POLLIN, 0};
    if (poll(&stop, 1, kOpeningPoll_ms) > 0) return false;
  }
}

void BoardSimulator::IgnoreFor(std::chrono::milliseconds length) {
  auto until = std::chrono::steady_clock::now() + length;
  for (;;) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    pollfd fds[2] = {{master_.fd(), POLLIN, 0}, {stop_read_.fd(), POLLIN, 0}};
    if (poll(fds, 2, static_cast<int>(left.count())) <= 0) continue;
    if (fds[1].revents) return;
    std::uint8_t ignored[256];
    if (read(master_.fd(), ignored, sizeof ignored) <= 0 && (fds[0].revents & POLLHUP)) return;
  }
}

BoardSimulator::Read BoardSimulator::Next(std::uint8_t& byte, std::chrono::milliseconds wait) {
  if (!ring_.empty()) {
    byte = ring_.front();
    ring_.pop_front();
    return Read::kByte;
  }
  // The firmware takes each byte as it arrives: what is not read yet is
  // still on its way, not in the ring.
  auto until = std::chrono::steady_clock::now() + wait;
  for (;;) {
    ssize_t count = read(master_.fd(), &byte, 1);
    if (count == 1) return Read::kByte;
    if (count < 0 && errno == EINTR) continue;
    if (count == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return Read::kClosed;
    int timeout_ms = -1;
    if (wait != kForever) {
      auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      if (left.count() <= 0) return Read::kTimeout;
      timeout_ms = static_cast<int>(left.count());
    }
    pollfd fds[2] = {{master_.fd(), POLLIN, 0}, {stop_read_.fd(), POLLIN, 0}};
    if (poll(fds, 2, timeout_ms) < 0 && errno != EINTR) return Read::kClosed;
    if (fds[1].revents) return Read::kClosed;
    // A hang-up with nothing left to read ends in the read above.
  }
}

void BoardSimulator::Pump() {
  std::uint8_t arrived[256];
  for (;;) {
    ssize_t count = read(master_.fd(), arrived, sizeof arrived);
    if (count <= 0) return;
    for (ssize_t i = 0; i < count; ++i) {
      if (ring_.size() < kRingSize) {
        ring_.push_back(arrived[i]);
      } else {
        ++lost_bytes_;
      }
    }
  }
}

bool BoardSimulator::Busy(std::chrono::microseconds length) {
  Pump();
  auto until = std::chrono::steady_clock::now() + length;
  for (;;) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd fds[2] = {{master_.fd(), POLLIN, 0}, {stop_read_.fd(), POLLIN, 0}};
    if (poll(fds, 2, static_cast<int>(left.count())) < 0 && errno != EINTR) return false;
    if (fds[1].revents) return false;
    std::size_t before = ring_.size();
    long lost_before = lost_bytes_.load();
    Pump();
    // The PC closed the port: nothing more will come.
    if ((fds[0].revents & POLLHUP) && ring_.size() == before && lost_bytes_.load() == lost_before) return false;
  }
  Pump();
  return true;
}

bool BoardSimulator::Send(std::span<const std::uint8_t> bytes) {
  if (muted_) return true;
  while (!bytes.empty()) {
    ssize_t count = write(master_.fd(), bytes.data(), bytes.size());
    if (count > 0) {
      bytes = bytes.subspan(static_cast<std::size_t>(count));
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
    pollfd fds[2] = {{master_.fd(), POLLOUT, 0}, {stop_read_.fd(), POLLIN, 0}};
    if (poll(fds, 2, -1) < 0 && errno != EINTR) return false;
    if (fds[1].revents || (fds[0].revents & POLLHUP)) return false;
  }
  return true;
}

bool BoardSimulator::Refuse(std::uint8_t code) {
  const std::uint8_t nak[] = {kBoardNak, code};
  return Send(nak);
}

void BoardSimulator::Unplug() {
  unplugged_ = true;
  master_.Close();
}

bool BoardSimulator::FaultAt(Step step, bool& go_on) {
  if (faults_.unplug_step == step && faults_.unplug_block == block_command_) {
    Unplug();
    go_on = false;
    return true;
  }
  if (faults_.nak_step == step && faults_.nak_block == block_command_) {
    go_on = Refuse(faults_.nak_code);
    return true;
  }
  return false;
}

void BoardSimulator::Serve() {
  for (;;) {
    std::uint8_t byte = 0;
    if (Next(byte, kForever) != Read::kByte) return;
    bool go_on = true;
    if (byte == kBoardSyn) {
      go_on = SendByte(kBoardSyn);
      if (faults_.silent_after_sync) muted_ = true;
    } else if (byte == kBoardSoh) {
      Read read = Next(byte, faults_.times.command_wait);
      if (read == Read::kClosed) return;
      if (read == Read::kTimeout) {
        go_on = Refuse(handheld::kBoardNakTimeout);
      } else {
        switch (byte) {
          case handheld::kBoardInit: go_on = Init(); break;
          case handheld::kBoardPing: go_on = SendByte(kBoardAck); break;
          case handheld::kBoardWait: go_on = WaitCommand(); break;
          case handheld::kBoardSendBlock: go_on = SendBlockCommand(); break;
          case handheld::kBoardReceiveBlock: go_on = ReceiveBlockCommand(); break;
          default: go_on = Refuse(handheld::kBoardNakUnexpectedByte); break;
        }
      }
    } else {
      go_on = Refuse(handheld::kBoardNakUnexpectedByte);
    }
    if (in_block_) {
      in_block_ = false;
      handheld_.LeftInBlock();
    }
    if (!go_on || !master_.valid()) return;
  }
}

bool BoardSimulator::Init() {
  std::vector<std::uint8_t> answer = {kBoardSoh, faults_.version_high, faults_.version_low, faults_.packet_size,
                                      kBoardStx};
  // The text and the closing byte in one insert: a push_back after the
  // insert makes GCC 12's optimiser warn of a write past the end.
  std::vector<std::uint8_t> rest(kInitText, kInitText + sizeof kInitText - 1);
  rest.push_back(kBoardEtx);
  answer.insert(answer.end(), rest.begin(), rest.end());
  return Send(answer);
}

bool BoardSimulator::WaitCommand() {
  bool go_on = true;
  if (FaultAt(Step::kWait, go_on)) return go_on;
  output_clock_high_ = true;
  if (faults_.clock_held_low) {
    return Busy(faults_.times.held_low_wait) && Refuse(handheld::kBoardNakTimeout);
  }
  std::uint8_t code = handheld_.Wait();
  if (code == handheld::kBoardNakTimeout) return Busy(faults_.times.silent_wait) && Refuse(code);
  return code ? Refuse(code) : SendByte(kBoardAck);
}

bool BoardSimulator::SendBlockCommand() {
  ++block_command_;
  std::uint8_t low = 0, high = 0;
  for (std::uint8_t* byte : {&low, &high}) {
    Read read = Next(*byte, faults_.times.command_wait);
    if (read == Read::kClosed) return false;
    if (read == Read::kTimeout) return Refuse(handheld::kBoardNakTimeout);
  }
  std::size_t length = low | (high << 8);
  // A length of 0 is not answered, and the handheld is not touched.
  if (length == 0) return true;
  bool go_on = true;
  if (FaultAt(Step::kSendLength, go_on)) return go_on;
  output_clock_high_ = true;
  // The handheld's ready seen out of step is skipped; anything else is wrong.
  for (std::uint8_t shown : faults_.before_ready) {
    if (shown != 0x69 && shown != 0xA5 && shown != 0x96) return Refuse(handheld::kBoardNakUnexpectedByte);
  }
  if (!SendByte(kBoardAck)) return false;
  in_block_ = true;
  // The pause, then the start byte and the length go out to the handheld.
  if (!Busy(faults_.times.after_ready)) return false;
  std::vector<std::uint8_t> block;
  block.reserve(length);
  const std::size_t packet_size = faults_.packet_size;
  std::size_t packets = (length + packet_size - 1) / packet_size;
  for (std::size_t packet = 0; packet < packets; ++packet) {
    std::size_t end = block.size() + packet_size < length ? block.size() + packet_size : length;
    while (block.size() < end) {
      std::uint8_t byte = 0;
      Read read = Next(byte, faults_.times.data_wait);
      if (read == Read::kClosed) return false;
      if (read == Read::kTimeout) return Refuse(handheld::kBoardNakTimeout);
      if (data_bytes_++ == faults_.lose_data_byte) continue;
      block.push_back(byte);
    }
    if (packet == packets / 2 && FaultAt(Step::kSendPacket, go_on)) return go_on;
    if (!SendByte(kBoardAck)) return false;
    // This packet goes out to the handheld while the next one arrives.
    if (!Busy(faults_.times.packet_out)) return false;
  }
  // Every byte is in: what follows is the block's end.
  in_block_ = false;
  if (FaultAt(Step::kSendEnd, go_on)) return go_on;
  std::uint8_t code = handheld_.TakeBlock(block);
  return code ? Refuse(code) : SendByte(kBoardAck);
}

bool BoardSimulator::ReceiveBlockCommand() {
  ++block_command_;
  bool go_on = true;
  if (FaultAt(Step::kReceiveStart, go_on)) return go_on;
  output_clock_high_ = true;
  std::vector<std::uint8_t> block;
  std::uint8_t code = handheld_.GiveBlock(block);
  if (code) return Refuse(code);
  // STX only once the start byte and the length have come.
  if (faults_.start_byte != 0xA5) return Refuse(handheld::kBoardNakUnexpectedByte);
  in_block_ = true;
  if (!SendByte(kBoardStx)) return false;
  std::vector<std::uint8_t> piece;
  auto began = std::chrono::steady_clock::now();
  for (std::size_t start = 0; start < block.size(); start += kReceivePiece) {
    if (faults_.times.to_pc_byte.count() > 0) {
      auto due = began + faults_.times.to_pc_byte * static_cast<long>(start);
      auto now = std::chrono::steady_clock::now();
      if (due > now && !Busy(std::chrono::ceil<std::chrono::microseconds>(due - now))) return false;
    }
    if (start <= block.size() / 2 && block.size() / 2 < start + kReceivePiece &&
        FaultAt(Step::kReceiveMiddle, go_on)) {
      return go_on;
    }
    // Between data bytes the board looks at what the PC sent: CAN or ESC
    // stops the block without a word, anything else is swallowed.
    Pump();
    while (!ring_.empty()) {
      std::uint8_t byte = ring_.front();
      ring_.pop_front();
      if (byte == kBoardCan || byte == handheld::kBoardEsc) return true;
    }
    piece.clear();
    for (std::size_t i = start; i < block.size() && i < start + kReceivePiece; ++i) {
      if (handheld::IsBoardEscaped(block[i])) piece.push_back(kBoardDle);
      piece.push_back(block[i]);
    }
    if (!Send(piece)) return false;
  }
  in_block_ = false;
  if (FaultAt(Step::kReceiveEnd, go_on)) return go_on;
  if (!SendByte(kBoardEtx)) return false;
  // The acknowledgement goes out to the handheld after the ETX.
  if (faults_.takes_no_acknowledgement) {
    return Busy(faults_.times.handheld_edge) && Refuse(handheld::kBoardNakTimeout);
  }
  return true;
}

}  // namespace adapter_sim
