#pragma once
// Told when a link begins to wait for the handheld and when that wait is
// over, so that ft can say what it waits for (wait_notice.h) when the wait
// happens inside opening the port rather than inside a block: the adapter
// board's Wait for the handheld, a socket handheld whose queue is full.

namespace handheld {

class WaitWatcher {
 public:
  virtual void WaitBegins() = 0;
  // answered: the handheld is there; otherwise the wait ends in a failure.
  virtual void WaitEnds(bool answered) = 0;

 protected:
  ~WaitWatcher() = default;
};

}  // namespace handheld
