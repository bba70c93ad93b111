// The simulated board against a PC that writes raw bytes: each fact of the
// board's firmware that ft relies on, with the firmware's waits scaled down.
// After each exchange the board must be quiet and answer SYN, in step. Each
// fact has a board of its own, and the facts run side by side, so the test
// lasts as long as its longest wait rather than as long as all of them.

// Test label: threaded

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "adapter_bytes.h"
#include "board_simulator.h"
#include "serial_port.h"

namespace adapter_sim {
namespace {

using Bytes = std::vector<std::uint8_t>;
using handheld::kBoardAck;
using handheld::kBoardCan;
using handheld::kBoardDle;
using handheld::kBoardEtx;
using handheld::kBoardNak;
using handheld::kBoardSoh;
using handheld::kBoardStx;
using handheld::kBoardSyn;
using std::chrono::milliseconds;
using SteadyClock = std::chrono::steady_clock;

constexpr std::uint8_t kNak1[] = {kBoardNak, 1};

// A handheld that gives the blocks it was loaded with and keeps those it takes.
class QueueHandheld : public BoardHandheld {
 public:
  std::uint8_t TakeBlock(std::span<const std::uint8_t> block) override {
    std::lock_guard<std::mutex> lock(mutex_);
    took_.emplace_back(block.begin(), block.end());
    return 0;
  }
  std::uint8_t GiveBlock(std::vector<std::uint8_t>& block) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (gives_.empty()) return handheld::kBoardNakTimeout;
    block = gives_.front();
    gives_.pop_front();
    return 0;
  }
  void Load(const Bytes& block) {
    std::lock_guard<std::mutex> lock(mutex_);
    gives_.push_back(block);
  }
  std::vector<Bytes> took() {
    std::lock_guard<std::mutex> lock(mutex_);
    return took_;
  }

 private:
  std::mutex mutex_;
  std::deque<Bytes> gives_;
  std::vector<Bytes> took_;
};

// The firmware's waits, scaled down ten times (Wait's fifty times, to 200 ms).
BoardFaults Scaled() {
  BoardFaults faults;
  faults.times.command_wait = milliseconds(200);
  faults.times.data_wait = milliseconds(100);
  faults.times.handheld_edge = milliseconds(200);
  faults.times.held_low_wait = milliseconds(200);
  return faults;
}

// Data bytes that are no control bytes of the board.
Bytes Data(std::size_t from, std::size_t to) {
  Bytes data;
  for (std::size_t i = from; i < to; ++i) data.push_back(static_cast<std::uint8_t>('a' + i % 26));
  return data;
}
Bytes SendCommand(std::size_t length) {
  return {kBoardSoh, handheld::kBoardSendBlock, static_cast<std::uint8_t>(length & 0xFF),
          static_cast<std::uint8_t>(length >> 8)};
}
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A PC on the board's pseudo-terminal that writes and reads raw bytes.
class RawPc {
 public:
  explicit RawPc(const std::string& device) {
    int errno_value = 0;
    std::string reason;
    port_ = handheld::SerialPort::Open(device, errno_value, reason, handheld::SystemClock());
  }
  bool ok() const { return port_ != nullptr; }
  void Write(const Bytes& bytes) { ASSERT_TRUE(port_->Write(bytes, milliseconds(1000))); }
  // Up to count bytes, each within wait.
  Bytes Read(std::size_t count, milliseconds wait = milliseconds(2000)) {
    Bytes got;
    std::uint8_t byte = 0;
    while (got.size() < count && port_->Read(byte, wait) == handheld::SerialRead::kByte) got.push_back(byte);
    return got;
  }
  // The bytes up to and with the first last, each within wait.
  Bytes ReadThrough(std::uint8_t last, milliseconds wait = milliseconds(2000)) {
    Bytes got;
    std::uint8_t byte = 0;
    while ((got.empty() || got.back() != last) && port_->Read(byte, wait) == handheld::SerialRead::kByte) {
      got.push_back(byte);
    }
    return got;
  }

 private:
  std::unique_ptr<handheld::SerialPort> port_;
};

// A board afresh, its handheld loaded with gives, and the PC on its port.
struct Rig {
  Rig(const BoardFaults& faults, const std::vector<Bytes>& gives = {}) {
    for (const Bytes& block : gives) handheld.Load(block);
    board = std::make_unique<BoardSimulator>(handheld, faults);
    std::string error;
    EXPECT_TRUE(board->Start(error)) << error;
    pc = std::make_unique<RawPc>(board->DevicePath());
    EXPECT_TRUE(pc->ok());
  }

  QueueHandheld handheld;
  std::unique_ptr<BoardSimulator> board;
  std::unique_ptr<RawPc> pc;
};

TEST(BoardFactsTest, EachFactOfTheFirmware) {
  struct Exchange {
    Bytes write;
    Bytes expect;
    milliseconds not_before{0};  // for the first byte expected, from the write
  };
  struct Fact {
    const char* name;
    std::function<void(BoardFaults&)> setting;
    std::vector<Bytes> handheld_gives;
    std::vector<Exchange> exchanges;
    std::vector<Bytes> handheld_takes;
  };
  const Bytes nak1(std::begin(kNak1), std::end(kNak1));
  const Bytes nak3 = {kBoardNak, 3};
  const Bytes ack = {kBoardAck}, ack2 = {kBoardAck, kBoardAck};
  std::string text = "simulated adapter board";
  Bytes init = Bytes{kBoardSoh, 1, 2, 60, kBoardStx} + Bytes(text.begin(), text.end()) + Bytes{kBoardEtx};
  const Bytes escapes = {0x10, 0x16, 0x18, 0x03, 0x15, 0x1B, 0x01, 0x02, 0x06, 'a'};
  const Bytes escaped = {kBoardStx, 0x10, 0x10, 0x10, 0x16, 0x10, 0x18, 0x10, 0x03,
                         0x10,      0x15, 0x1B, 0x01, 0x02, 0x06, 'a',  kBoardEtx};
  auto none = [](BoardFaults&) {};
  const Fact facts[] = {
      {"Init names version 1.2 and packets of 60", none, {}, {{{kBoardSoh, handheld::kBoardInit}, init}}, {}},
      {"Ping is ACK", none, {}, {{{kBoardSoh, handheld::kBoardPing}, ack}}, {}},
      {"Wait is ACK with a handheld in its idle stream", none, {}, {{{kBoardSoh, handheld::kBoardWait}, ack}}, {}},
      {"Wait against a clock held low ends in NAK 1 after the long wait",
       [](BoardFaults& f) { f.clock_held_low = true; }, {}, {{{kBoardSoh, handheld::kBoardWait}, nak1, milliseconds(200)}}, {}},
      {"a block goes in packets of 60, the last shorter, each acknowledged, then the end", none, {},
       {{SendCommand(100), ack}, {Data(0, 60), ack}, {Data(60, 100), ack2}}, {Data(0, 100)}},
      {"a short packet before the last is never acknowledged", none, {},
       {{SendCommand(100), ack}, {Data(0, 30), nak1, milliseconds(100)}}, {}},
      {"the serial ring holds 63 bytes sent ahead", none, {},
       {{SendCommand(120) + Data(0, 63), ack2}, {Data(63, 120), ack2}}, {Data(0, 120)}},
      {"a 64th byte sent ahead is lost without a word", none, {},
       {{SendCommand(120) + Data(0, 64), ack2}, {Data(64, 120), nak1, milliseconds(100)}}, {}},
      {"a block of length 0 is not answered", none, {}, {{SendCommand(0), {}}}, {}},
      {"a PC silent after SOH gets NAK 1", none, {}, {{{kBoardSoh}, nak1, milliseconds(200)}}, {}},
      {"a PC silent within the length gets NAK 1", none, {}, {{{kBoardSoh, handheld::kBoardSendBlock, 5}, nak1, milliseconds(200)}}, {}},
      {"the ready seen out of step (69h, A5h, 96h) is skipped",
       [](BoardFaults& f) { f.before_ready = {0x69, 0xA5, 0x96}; }, {},
       {{SendCommand(5), ack}, {Data(0, 5), ack2}}, {Data(0, 5)}},
      {"any other byte before the ready is NAK 3", [](BoardFaults& f) { f.before_ready = {0x5B}; }, {},
       {{SendCommand(5), nak3}}, {}},
      {"a block from the handheld escapes only DLE, SYN, CAN, ETX and NAK", none, {escapes},
       {{{kBoardSoh, handheld::kBoardReceiveBlock}, escaped}}, {}},
      {"a start byte other than A5h is NAK 3, with no STX before it",
       [](BoardFaults& f) { f.start_byte = 0x5A; }, {Data(0, 3)},
       {{{kBoardSoh, handheld::kBoardReceiveBlock}, nak3}}, {}},
      {"a wrong check byte is NAK 6 in place of the ETX",
       [](BoardFaults& f) {
         f.nak_step = Step::kReceiveEnd;
         f.nak_code = handheld::kBoardNakChecksum;
       },
       {Data(0, 2)}, {{{kBoardSoh, handheld::kBoardReceiveBlock}, Bytes{kBoardStx, 'a', 'b', kBoardNak, 6}}}, {}},
      {"a handheld that does not take the acknowledgement: NAK 1 after the ETX",
       [](BoardFaults& f) { f.takes_no_acknowledgement = true; }, {Data(0, 1)},
       {{{kBoardSoh, handheld::kBoardReceiveBlock}, Bytes{kBoardStx, 'a', kBoardEtx}}, {{}, nak1, milliseconds(150)}}, {}},
  };
  auto check = [](const Fact& fact) {
    SCOPED_TRACE(fact.name);
    BoardFaults faults = Scaled();
    fact.setting(faults);
    Rig rig(faults, fact.handheld_gives);
    RawPc& pc = *rig.pc;
    ASSERT_TRUE(pc.ok());
    pc.Write({kBoardSyn});
    ASSERT_EQ(pc.Read(1), Bytes{kBoardSyn});
    for (const Exchange& exchange : fact.exchanges) {
      if (!exchange.write.empty()) pc.Write(exchange.write);
      auto written = SteadyClock::now();
      if (exchange.expect.empty()) continue;
      Bytes first = pc.Read(1);
      auto took = SteadyClock::now() - written;
      Bytes got = first + pc.Read(exchange.expect.size() - 1);
      EXPECT_EQ(got, exchange.expect);
      // The board's poll runs in whole milliseconds.
      EXPECT_GE(took, exchange.not_before - milliseconds(2));
    }
    // Nothing more comes, and the board is between commands.
    EXPECT_EQ(pc.Read(1, milliseconds(50)), Bytes{});
    pc.Write({kBoardSyn});
    EXPECT_EQ(pc.Read(1), Bytes{kBoardSyn});
    EXPECT_EQ(rig.handheld.took(), fact.handheld_takes);
  };
  std::vector<std::thread> runs;
  for (const Fact& fact : facts) runs.emplace_back(check, std::cref(fact));
  for (std::thread& run : runs) run.join();
}

TEST(BoardFactsTest, CanOrEscInABlockStopsItSilentlyAndAnyOtherByteIsSwallowed) {
  const Bytes long_block = Data(0, 10000);
  for (std::uint8_t byte : {kBoardCan, handheld::kBoardEsc, std::uint8_t{'x'}}) {
    SCOPED_TRACE(static_cast<int>(byte));
    // The block takes a fifth of a second on its way, so the byte meets it there.
    BoardFaults faults = Scaled();
    faults.times.to_pc_byte = std::chrono::microseconds(20);
    Rig rig(faults, {long_block});
    RawPc& pc = *rig.pc;
    pc.Write({kBoardSoh, handheld::kBoardReceiveBlock});
    Bytes got = pc.Read(101);
    pc.Write({byte});
    // A SYN within the data would be swallowed too: it follows the stop only.
    if (byte != 'x') pc.Write({kBoardSyn});
    // The data are letters: neither ETX nor SYN is among them.
    Bytes rest = pc.ReadThrough(byte == 'x' ? kBoardEtx : kBoardSyn);
    got.insert(got.end(), rest.begin(), rest.end());
    // Nothing comes after the block's end or the answer to SYN.
    rest = pc.Read(30000, milliseconds(50));
    got.insert(got.end(), rest.begin(), rest.end());
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.front(), kBoardStx);
    if (byte == 'x') {
      EXPECT_EQ(got, (Bytes{kBoardStx} + long_block + Bytes{kBoardEtx}));
      pc.Write({kBoardSyn});
      EXPECT_EQ(pc.Read(1), Bytes{kBoardSyn});
    } else {
      // Part of the block, then the answer to SYN: no ETX, no NAK.
      EXPECT_EQ(got.back(), kBoardSyn);
      EXPECT_LT(got.size(), long_block.size());
      EXPECT_EQ(std::count(got.begin(), got.end(), kBoardEtx), 0);
      EXPECT_EQ(std::count(got.begin(), got.end(), kBoardNak), 0);
    }
  }
}

TEST(BoardFactsTest, TheOutputClockIsLowFromResetUntilTheHandheldIsFirstRead) {
  Rig rig(Scaled());
  RawPc& pc = *rig.pc;
  pc.Write({kBoardSyn, kBoardSoh, handheld::kBoardPing});
  ASSERT_EQ(pc.Read(2), (Bytes{kBoardSyn, kBoardAck}));
  EXPECT_FALSE(rig.board->OutputClockHigh());
  pc.Write({kBoardSoh, handheld::kBoardWait});
  ASSERT_EQ(pc.Read(1), Bytes{kBoardAck});
  EXPECT_TRUE(rig.board->OutputClockHigh());
}

}  // namespace
}  // namespace adapter_sim
