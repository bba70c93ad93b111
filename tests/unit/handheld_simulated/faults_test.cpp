// A damaged cable between the PC role and the simulated handheld: a byte
// flipped, a byte lost, or one end falling silent, on either side. Each
// ends in a clear error within the timeout, with no partial file on either
// side and both ends free again (no hang). The cable is a wire in memory
// whose clock moves only while both ends wait.

// Test label: threaded

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "block_rules.h"
#include "dos_temp_folder.h"
#include "fault_injector.h"
#include "memory_wire.h"
#include "pc_role.h"
#include "role_test_support.h"
#include "simulated_handheld.h"

namespace {

using namespace handheld;

constexpr std::chrono::milliseconds kTimeout{300};

struct Case {
  const char* what;
  bool fetch;          // otherwise a send
  bool handheld_side;  // the fault is in what the handheld sends
  Fault fault;
  std::uint64_t at;
};

TEST(FaultsTest, EveryFaultEndsInAClearErrorAndLeavesNoPartialFile) {
  // Bytes the PC sends in a send: the request block (94), then its ready and
  // acknowledgement for the answer, then the data block from byte 96.
  const Case cases[] = {
      {"send: request start byte flipped", false, false, Fault::kFlipByte, 0},
      {"send: request byte flipped", false, false, Fault::kFlipByte, 40},
      {"send: data byte flipped", false, false, Fault::kFlipByte, 300},
      {"send: data check byte flipped", false, false, Fault::kFlipByte, 96 + 3 + 1000},
      {"send: data byte lost", false, false, Fault::kDropByte, 500},
      {"send: PC falls silent in the data", false, false, Fault::kStopAnswering, 400},
      {"send: handheld's answer flipped", false, true, Fault::kFlipByte, 4},
      {"send: handheld falls silent before its answer", false, true, Fault::kStopAnswering, 2},
      {"fetch: handheld's data byte flipped", true, true, Fault::kFlipByte, 30},
      {"fetch: handheld's data byte lost", true, true, Fault::kDropByte, 40},
      {"fetch: handheld's length flipped upward", true, true, Fault::kFlipByte, 2 + 11 + 5 + 2},
      {"fetch: handheld falls silent in the data", true, true, Fault::kStopAnswering, 60},
      {"fetch: PC's request flipped", true, false, Fault::kFlipByte, 10},
      {"fetch: PC falls silent after its request", true, false, Fault::kStopAnswering, 94},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder store;
    store.AddFile("STORED.TXT", std::string(1000, 's'));
    test_support::MemoryWire wire(kTimeout);

    FaultyChannel handheld_faulty(wire.handheld(), c.handheld_side ? c.fault : Fault::kNone, c.at);
    ByteLink handheld_link(handheld_faulty, wire.clock(), BlockPauses{});
    simulated::StoreDrive drive(store.Root(), std::nullopt);
    std::thread server([&] { simulated::ServeUntilClosed(handheld_link, drive); });

    MemoryTarget target;
    protocol::Result result;
    {
      FaultyChannel pc_faulty(wire.pc(), c.handheld_side ? Fault::kNone : c.fault, c.at);
      ByteLink pc_link(pc_faulty, wire.clock(), BlockPauses{});
      if (c.fetch) {
        result = protocol::FetchFile(pc_link, "C:\\STORED.TXT", target, nullptr);
      } else {
        MemorySource source(std::string(1000, 'n'));
        result = protocol::SendFile(pc_link, "C:\\NEW.TXT", {0, 0x21, 1000}, source, [] { return true; }, nullptr);
      }
    }
    wire.pc().Close();
    server.join();
    auto took = wire.Elapsed();

    EXPECT_FALSE(result.ok());
    bool clear = result.outcome == protocol::Outcome::kUnexpectedAnswer ||
                 (result.outcome == protocol::Outcome::kLinkFailed &&
                  (result.link.error == LinkError::kTransmission || result.link.error == LinkError::kNotResponding));
    EXPECT_TRUE(clear) << static_cast<int>(result.outcome) << " " << result.detail;
    EXPECT_FALSE(result.detail.empty());
    EXPECT_LT(took, std::chrono::seconds(3));
    EXPECT_FALSE(target.finished);
    EXPECT_EQ(target.bytes, "");
    EXPECT_EQ(NamesIn(store.Root()), std::set<std::string>{"STORED.TXT"});
  }
}

}  // namespace
