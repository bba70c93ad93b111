#pragma once
// Time for the links' tests and fuzz targets that passes only when a pause,
// a channel's wait in vain or the test moves it: nothing sleeps, and a
// deadline is checked exactly. A wait for a condition (WaitUntil) on another
// thread wakes when the condition's owner notifies it or when the clock is
// moved, and ends in vain once the clock has reached its deadline.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

#include "clock.h"

namespace test_support {

class FakeClock : public handheld::Clock {
 public:
  FakeClock() = default;
  // Another clock's time and pauses, so that a test can start afresh (with
  // no wait under way on this clock).
  FakeClock& operator=(FakeClock&& other) {
    now_us_ = other.now_us_.load();
    longest_pause_ = other.longest_pause_;
    return *this;
  }
  std::chrono::steady_clock::time_point Now() override {
    return std::chrono::steady_clock::time_point{} + std::chrono::microseconds(now_us_.load());
  }
  void Pause(std::chrono::microseconds length) override {
    if (length > longest_pause_) longest_pause_ = length;
    Move(length);
  }
  // A wait that ran out, as a channel of the test sees it, or time that the
  // test lets pass.
  void Advance(std::chrono::microseconds length) { Move(length); }
  // The time since the clock was made.
  std::chrono::microseconds Elapsed() const { return std::chrono::microseconds(now_us_.load()); }
  std::chrono::microseconds longest_pause() const { return longest_pause_; }

  bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
                 std::chrono::steady_clock::time_point deadline, const std::function<bool()>& ready) override {
    // Listed as waiting before the first look, so that a move of the clock
    // after that look notifies it; the list's lock is never taken with the
    // waiter's lock held, and Move takes the waiter's lock under the list's.
    Waiter me{lock.mutex(), &changed};
    lock.unlock();
    {
      std::lock_guard listed(waiters_mutex_);
      waiters_.push_back(&me);
    }
    lock.lock();
    while (!ready() && Now() < deadline) changed.wait(lock);
    lock.unlock();
    {
      std::lock_guard listed(waiters_mutex_);
      std::erase(waiters_, &me);
    }
    lock.lock();
    return ready();
  }

 private:
  struct Waiter {
    std::mutex* mutex;
    std::condition_variable* changed;
  };

  void Move(std::chrono::microseconds length) {
    std::lock_guard listed(waiters_mutex_);
    now_us_ += length.count();
    for (Waiter* waiter : waiters_) {
      std::lock_guard held(*waiter->mutex);
      waiter->changed->notify_all();
    }
  }

  std::atomic<std::int64_t> now_us_{0};
  std::chrono::microseconds longest_pause_{0};
  std::mutex waiters_mutex_;
  std::vector<Waiter*> waiters_;
};

}  // namespace test_support
