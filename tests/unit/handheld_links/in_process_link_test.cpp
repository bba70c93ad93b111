// The in-process link's waits are on its clock: an hour's timeout on the
// fake clock runs out as soon as the clock has moved an hour, and a block
// that is there is taken with no time passing.

// Test label: threaded

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "fake_clock.h"
#include "in_process_link.h"

namespace {

using namespace handheld;
using Bytes = std::vector<std::uint8_t>;
using std::chrono::hours;

// Runs wait while another thread moves the clock on, a minute at a time.
template <typename Wait>
LinkStatus WhileTheClockMoves(test_support::FakeClock& clock, Wait wait) {
  std::atomic<bool> over{false};
  std::thread mover([&] {
    while (!over) {
      clock.Advance(std::chrono::minutes(1));
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  LinkStatus status = wait();
  over = true;
  mover.join();
  return status;
}

TEST(InProcessLinkTest, EachWaitEndsWhenItsTimeoutHasPassedOnTheClock) {
  test_support::FakeClock clock;
  auto [pc, handheld] = InProcessLink::Pair(hours(1), hours(1), clock);
  auto started = std::chrono::steady_clock::now();

  Bytes block;
  LinkStatus nothing_came = WhileTheClockMoves(clock, [&] { return pc->ReceiveBlock(block, 10); });
  EXPECT_EQ(nothing_came.error, LinkError::kNotResponding) << nothing_came.detail;
  EXPECT_GE(clock.Elapsed(), hours(1));

  // One block waits in the slot; the next finds no room.
  ASSERT_TRUE(pc->SendBlock(Bytes{1, 2}).ok());
  auto before = clock.Elapsed();
  LinkStatus no_room = WhileTheClockMoves(clock, [&] { return pc->SendBlock(Bytes{3}); });
  EXPECT_EQ(no_room.error, LinkError::kNotResponding) << no_room.detail;
  EXPECT_GE(clock.Elapsed() - before, hours(1));

  before = clock.Elapsed();
  ASSERT_TRUE(handheld->ReceiveBlock(block, 10).ok());
  EXPECT_EQ(block, (Bytes{1, 2}));
  EXPECT_EQ(clock.Elapsed(), before);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30)) << "the waits were on the host";
}

}  // namespace
