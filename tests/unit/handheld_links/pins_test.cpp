// The bit clocking and the synchronisation over a simulated pair of four
// lines, the PC and the handheld on two threads.

// Test label: threaded

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "block_rules.h"
#include "handheld_pins.h"
#include "pins_link.h"
#include "simulated_wires.h"

namespace {

using namespace handheld;
using std::chrono::microseconds;

// The host's time, but pauses are only written down; once run out, each
// look at it is an hour later than the one before, so every wait ends.
class RecordingClock : public Clock {
 public:
  std::chrono::steady_clock::time_point Now() override {
    if (ran_out_) ++hours_skipped_;
    return std::chrono::steady_clock::now() + std::chrono::hours(hours_skipped_.load());
  }
  void RunOut() { ran_out_ = true; }
  void Pause(microseconds length) override {
    std::lock_guard lock(mutex_);
    pauses.push_back(length);
  }
  std::size_t Count(microseconds length) {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count(pauses.begin(), pauses.end(), length));
  }
  std::vector<microseconds> pauses;

 private:
  std::mutex mutex_;
  std::atomic<bool> ran_out_{false};
  std::atomic<int> hours_skipped_{0};
};

constexpr microseconds kTimeout{2'000'000};
// Far longer than the PC takes from the handheld's ready to its first edge
// (its pauses are only recorded), even on a loaded machine.
constexpr microseconds kReoffer{100'000};

std::vector<std::uint8_t> EveryByteValue(bool reversed) {
  std::vector<std::uint8_t> block(256);
  for (int i = 0; i < 256; ++i) block[i] = static_cast<std::uint8_t>(reversed ? 255 - i : i);
  return block;
}

// The handheld comes in alignment cycles into one of its idle 5Ah bytes: it
// sends the rest of that byte first, then goes on as the server does. One
// test for each of the four alignments, so that they run side by side.
class PinsAlignmentTest : public ::testing::TestWithParam<int> {};

TEST_P(PinsAlignmentTest, EveryByteValueGoesBothWaysFromThisAlignmentOfTheIdleStream) {
  const int alignment = GetParam();
  SimulatedWires wires;
  RecordingClock pc_clock, handheld_clock;
  PinsLink pc(wires.pc(), pc_clock, PcPins(kTimeout));
  PinsLink handheld(wires.handheld(), handheld_clock, HandheldPins(kTimeout, kReoffer));

  LinkStatus handheld_status;
  std::vector<std::uint8_t> received_by_handheld;
  std::thread far_end([&] {
    for (int cycle = alignment; cycle > 0 && cycle < 4; ++cycle) {
      int shift = 7 - 2 * cycle;
      if (!(handheld_status = handheld.channel().SendCycle((kReadyByte >> shift) & 1, (kReadyByte >> (shift - 1)) & 1)).ok()) return;
    }
    if (!(handheld_status = handheld.ReceiveBlock(received_by_handheld, 1000)).ok()) return;
    handheld_status = handheld.SendBlock(EveryByteValue(true));
  });
  LinkStatus sent = pc.SendBlock(EveryByteValue(false));
  std::vector<std::uint8_t> received_by_pc;
  LinkStatus received = sent.ok() ? pc.ReceiveBlock(received_by_pc, 1000) : sent;
  far_end.join();

  ASSERT_TRUE(sent.ok()) << sent.detail << " / handheld: " << handheld_status.detail;
  ASSERT_TRUE(received.ok()) << received.detail << " / handheld: " << handheld_status.detail;
  ASSERT_TRUE(handheld_status.ok()) << handheld_status.detail;
  EXPECT_EQ(received_by_handheld, EveryByteValue(false));
  EXPECT_EQ(received_by_pc, EveryByteValue(true));
  // The PC's pauses and no others: before each byte it sends (A5h, two
  // length bytes, 256 data bytes and the check byte; then its ready and
  // its acknowledgement), after the handheld's ready, before its own
  // acknowledgement.
  EXPECT_EQ(pc_clock.Count(microseconds(50)), 262u);
  EXPECT_EQ(pc_clock.Count(microseconds(50'000)), 1u);
  EXPECT_EQ(pc_clock.Count(microseconds(100)), 1u);
  EXPECT_EQ(pc_clock.pauses.size(), 264u);
}

INSTANTIATE_TEST_SUITE_P(Alignments, PinsAlignmentTest, ::testing::Range(0, 4),
                         [](const ::testing::TestParamInfo<int>& cycles) {
                           return "Cycle" + std::to_string(cycles.param);
                         });

TEST(PinsTest, AHandheldThatNeverClocksIsNotRespondingWithinTheTimeout) {
  SimulatedWires wires;
  RecordingClock clock;
  PinsLink pc(wires.pc(), clock, PcPins(microseconds(50'000)));
  // The handheld's clock line held low, as by a cable without a handheld.
  wires.handheld().Write(false, false);
  auto started = std::chrono::steady_clock::now();
  LinkStatus status = pc.SendBlock(EveryByteValue(false));
  EXPECT_EQ(status.error, LinkError::kNotResponding) << status.detail;
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
}

TEST(PinsTest, ALineThatIsNoIdleStreamIsATransmissionError) {
  SimulatedWires wires;
  RecordingClock pc_clock, handheld_clock;
  PinsLink pc(wires.pc(), pc_clock, PcPins(kTimeout));
  PinsChannel noise(wires.handheld(), handheld_clock, kTimeout, microseconds(0));
  std::thread far_end([&] {
    while (noise.SendByte(0xF0).ok()) {
    }
  });
  LinkStatus status = pc.SendBlock(EveryByteValue(false));
  // The noise waits for clock edges the PC no longer gives: its wait ends now.
  handheld_clock.RunOut();
  far_end.join();
  EXPECT_EQ(status.error, LinkError::kTransmission) << status.detail;
  EXPECT_NE(status.detail.find("5Ah"), std::string::npos) << status.detail;
}

}  // namespace
