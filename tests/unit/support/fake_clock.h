#pragma once
// Time for the links' tests and fuzz targets that passes only when a pause,
// or a channel's wait in vain, moves it: nothing sleeps, and a deadline is
// checked exactly.

#include <chrono>

#include "link.h"

namespace test_support {

class FakeClock : public handheld::Clock {
 public:
  std::chrono::steady_clock::time_point Now() override { return now_; }
  void Pause(std::chrono::microseconds length) override {
    if (length > longest_pause_) longest_pause_ = length;
    now_ += length;
  }
  // A wait that ran out, as a channel of the test sees it.
  void Advance(std::chrono::microseconds length) { now_ += length; }
  // The time since the clock was made.
  std::chrono::microseconds Elapsed() const {
    return std::chrono::duration_cast<std::chrono::microseconds>(now_ - std::chrono::steady_clock::time_point{});
  }
  std::chrono::microseconds longest_pause() const { return longest_pause_; }

 private:
  std::chrono::steady_clock::time_point now_{};
  std::chrono::microseconds longest_pause_{0};
};

}  // namespace test_support
