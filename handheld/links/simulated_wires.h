#pragma once
// The four lines of a cable in memory, for tests and the benchmark: the PC's
// end and the handheld's end, each a Lines, driven from two threads.

#include <atomic>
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
  };
  class End : public Lines {
   public:
    End(Wire& out, Wire& in) : out_(out), in_(in) {}
    LinkStatus Write(bool data, bool clock) override {
      out_.data.store(data);
      out_.clock.store(clock);
      return LinkOk();
    }
    LinkStatus Read(bool& clock, bool& data) override {
      // The far end runs on another thread: let it on while we wait.
      std::this_thread::yield();
      clock = in_.clock.load();
      data = in_.data.load();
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
