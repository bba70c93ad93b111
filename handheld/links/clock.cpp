#include "clock.h"

#include <thread>

namespace handheld {

namespace {

// The protocol's short pauses (50 microseconds before each byte the PC
// sends, 100 before an acknowledgement) are spun out on the steady clock: a
// sleep this short wakes late by the timer slack and the scheduler, at one
// and a half to three times its length, and the pause before each byte
// sets the pace of a send over the pins. Longer pauses sleep.
constexpr std::chrono::microseconds kLongestSpin{1000};

class HostClock : public Clock {
 public:
  std::chrono::steady_clock::time_point Now() override { return std::chrono::steady_clock::now(); }
  void Pause(std::chrono::microseconds length) override {
    if (length.count() <= 0) return;
    if (length > kLongestSpin) {
      std::this_thread::sleep_for(length);
      return;
    }
    // Never shorter than asked: the deadline is taken before the first look.
    const auto deadline = std::chrono::steady_clock::now() + length;
    while (std::chrono::steady_clock::now() < deadline) {
    }
  }
  bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
                 std::chrono::steady_clock::time_point deadline, const std::function<bool()>& ready) override {
    return changed.wait_until(lock, deadline, ready);
  }
};

}  // namespace

bool Clock::WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
                      std::chrono::steady_clock::time_point deadline, const std::function<bool()>& ready) {
  while (!ready()) {
    auto left = deadline - Now();
    if (left <= std::chrono::steady_clock::duration::zero()) return false;
    changed.wait_for(lock, left);
  }
  return true;
}

Clock& SystemClock() {
  static HostClock clock;
  return clock;
}

}  // namespace handheld
