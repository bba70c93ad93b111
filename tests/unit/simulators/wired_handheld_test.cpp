// The simulated handheld on simulated wires: served over the pins like a
// real one, and as stubborn as a real one when a PC leaves it inside a
// block: every PC after that finds it silent until it is restarted.

// Test label: threaded

#include "wired_store_handheld.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "block_rules.h"
#include "messages.h"
#include "pc_role.h"
#include "pins_link.h"
#include "temp_folder.h"

namespace handheld {
namespace {

// The host's time, each look at it a millisecond later than the one before:
// for a PC that is to find nobody answering, without waiting in real time.
class SkippingClock : public Clock {
 public:
  std::chrono::steady_clock::time_point Now() override {
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(++looks_);
  }
  void Pause(std::chrono::microseconds) override {}

 private:
  std::atomic<std::int64_t> looks_{0};
};

// One opening of the port: a PC's link over the cable, listing C:\*.*.
protocol::Result ListOnce(Lines& lines, Clock& clock, std::vector<std::string>& names) {
  PinsLink pc(lines, clock, PcPins(std::chrono::seconds(5)));
  return protocol::ListFiles(pc, "C:\\*.*", names);
}

TEST(WiredHandheld, StaysInsideABlockThatAPcLeftUntilItIsRestarted) {
  test_support::TempFolder store;
  store.AddFile("NOTES.TXT", "n");
  WiredStoreHandheld handheld(store.Root());
  std::vector<std::string> names;
  protocol::Result first = ListOnce(handheld.pc(), SystemClock(), names);
  ASSERT_TRUE(first.ok()) << static_cast<int>(first.outcome) << " " << first.link.detail << " " << first.detail;
  EXPECT_EQ(names, std::vector<std::string>{"NOTES.TXT"});

  {
    // A PC that goes away after the start of a block: its start byte, its
    // length and a few of its bytes.
    PinsLink pc(handheld.pc(), SystemClock(), PcPins(std::chrono::seconds(5)));
    ASSERT_TRUE(pc.Synchronise().ok());
    std::uint8_t ready = 0;
    ASSERT_TRUE(pc.channel().ReceiveByte(ready, std::chrono::seconds(5)).ok());
    ASSERT_EQ(ready, kReadyByte);
    for (std::uint8_t byte : {kStartByte, std::uint8_t{82}, std::uint8_t{0}, std::uint8_t{0x06}, std::uint8_t{0x00}}) {
      ASSERT_TRUE(pc.channel().SendByte(byte).ok());
    }
  }
  // Opening after opening finds it silent.
  SkippingClock skipping;
  for (int opening = 1; opening <= 2; ++opening) {
    protocol::Result result = ListOnce(handheld.pc(), skipping, names);
    EXPECT_EQ(result.outcome, protocol::Outcome::kLinkFailed) << opening;
    EXPECT_EQ(result.link.error, LinkError::kNotResponding) << opening << ": " << result.link.detail;
  }

  handheld.Restart();
  protocol::Result after = ListOnce(handheld.pc(), SystemClock(), names);
  ASSERT_TRUE(after.ok()) << after.link.detail;
  EXPECT_EQ(names, std::vector<std::string>{"NOTES.TXT"});
}

}  // namespace
}  // namespace handheld
