// The host clock's pauses are never shorter than asked, however short: the
// pause before each byte the PC sends must last the protocol's 50
// microseconds at least. Only the lower bound is checked; how far above it
// a pause ends depends on the machine's load.

#include <chrono>

#include <gtest/gtest.h>

#include "link.h"

namespace {

using std::chrono::microseconds;

TEST(SystemClockTest, APauseNeverEndsEarly) {
  handheld::Clock& clock = handheld::SystemClock();
  for (microseconds length : {microseconds(1), microseconds(50), microseconds(100), microseconds(1000),
                              microseconds(3000)}) {
    const int repeats = length.count() <= 100 ? 2000 : 20;
    for (int i = 0; i < repeats; ++i) {
      auto before = clock.Now();
      clock.Pause(length);
      auto lasted = clock.Now() - before;
      ASSERT_GE(lasted, length) << "pause " << i << " of " << length.count() << " us";
    }
  }
}

}  // namespace
