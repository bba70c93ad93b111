#include "link.h"

#include <thread>

namespace handheld {

namespace {

class HostClock : public Clock {
 public:
  std::chrono::steady_clock::time_point Now() override { return std::chrono::steady_clock::now(); }
  void Pause(std::chrono::microseconds length) override {
    if (length.count() > 0) std::this_thread::sleep_for(length);
  }
};

}  // namespace

Clock& SystemClock() {
  static HostClock clock;
  return clock;
}

}  // namespace handheld
