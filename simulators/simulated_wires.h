#pragma once
// The four lines of a cable in memory, for tests and the benchmark: the PC's
// end and the handheld's end, each a Lines, driven from two threads.
//
// A real handheld is slow: a clock level it sets stays long enough for the
// PC to see it. Threads can be held up for any time, so here a clock level
// stays until the far end has read it (or for at most 100 ms, so that an
// end that has stopped reading holds nothing up for ever).

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "lines.h"

namespace handheld {

class SimulatedWires {
 public:
  Lines& pc() { return pc_; }
  Lines& handheld() { return handheld_; }

 private:
  struct Wire {
    std::atomic<bool> data{false};
    std::atomic<bool> clock{true};
    std::atomic<std::uint64_t> clock_changes{0};
    std::atomic<std::uint64_t> changes_read{0};
  };
  class End : public Lines {
   public:
    End(Wire& out, Wire& in) : out_(out), in_(in) {}
    LinkStatus Write(bool data, bool clock) override {
      if (clock != out_.clock.load()) {
        auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
        while (out_.changes_read.load() != out_.clock_changes.load() && std::chrono::steady_clock::now() < give_up) {
          std::this_thread::yield();
        }
        out_.data.store(data);
        out_.clock.store(clock);
        out_.clock_changes.fetch_add(1);
        return LinkOk();
      }
      out_.data.store(data);
      return LinkOk();
    }
    LinkStatus Read(bool& clock, bool& data) override {
      // The far end runs on another thread: let it on while we wait.
      std::this_thread::yield();
      std::uint64_t changes = in_.clock_changes.load();
      clock = in_.clock.load();
      data = in_.data.load();
      in_.changes_read.store(changes);
      return LinkOk();
    }

   private:
    Wire& out_;
    Wire& in_;
  };

  Wire from_pc_;
  Wire from_handheld_;
  End pc_{from_pc_, from_handheld_};
  End handheld_{from_handheld_, from_pc_};
};

}  // namespace handheld
