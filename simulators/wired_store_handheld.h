#pragma once
// The simulated handheld on the four simulated lines of a cable: the
// handheld role serving a store folder as drive C:, clocking its bits on
// a thread of its own. A real handheld has no deadline of its own: left
// inside a block by a PC that went away, it waits there for the rest,
// whichever PC comes to the lines next, until its user restarts its
// transfer server (Restart). Between blocks it waits for the next one.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "lines.h"
#include "simulated_wires.h"

namespace handheld {

class WiredStoreHandheld {
 public:
  explicit WiredStoreHandheld(std::string store);
  ~WiredStoreHandheld();
  WiredStoreHandheld(const WiredStoreHandheld&) = delete;
  WiredStoreHandheld& operator=(const WiredStoreHandheld&) = delete;

  // The PC's end of the cable, for one PinsLink after another.
  Lines& pc() { return wires_.pc(); }
  // Its user leaves the transfer server (Esc) and starts it again.
  void Restart();

 private:
  // The handheld's lines, which stop answering once its server is to end.
  class HandheldEnd : public Lines {
   public:
    explicit HandheldEnd(WiredStoreHandheld& owner) : owner_(owner) {}
    LinkStatus Write(bool data, bool clock) override;
    LinkStatus Read(bool& clock, bool& data) override;

   private:
    WiredStoreHandheld& owner_;
  };

  void StartServer();
  void StopServer();

  std::string store_;
  SimulatedWires wires_;
  std::atomic<bool> stopping_{false};
  HandheldEnd end_{*this};
  std::mutex mutex_;
  std::thread server_;
};

}  // namespace handheld
