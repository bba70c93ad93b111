#pragma once
// Time as ft sees it: the host's steady clock in ft, one that moves only by
// hand in the tests and fuzz targets, so that they never sleep. Every wait
// in ft goes through a Clock: the protocol's pauses, and the waits for a
// condition with a deadline (a block in the other end's slot, the moment the
// wait notice is due).

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace handheld {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::chrono::steady_clock::time_point Now() = 0;
  // The protocol's pauses (before a byte, after the ready, before the
  // acknowledgement), and FT_DELAY_MS between blocks.
  virtual void Pause(std::chrono::microseconds length) = 0;
  // Waits on changed, lock held as on entry and on return, until ready() is
  // true (then true) or the deadline on this clock has come (then false);
  // whoever makes ready() true notifies changed with the lock's mutex held
  // or after. This one waits on the host for what is left of the deadline by
  // Now(), for a clock that runs with the host's time; a clock moved by hand
  // wakes its waits itself.
  virtual bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
                         std::chrono::steady_clock::time_point deadline, const std::function<bool()>& ready);
};

// The host's steady clock; Pause spins out a pause of a millisecond or less
// (never shorter than asked) and sleeps a longer one.
Clock& SystemClock();

}  // namespace handheld
