#pragma once
// Two byte channels joined in memory, one thread at each end, on a clock of
// their own that moves only when both ends wait for a byte: it then jumps to
// the nearer of their deadlines, and that wait times out. Silence costs no
// real time, and every wait lasts exactly as long as the link asks.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

#include "byte_channel.h"
#include "link.h"

namespace test_support {

class MemoryWire {
 public:
  class End : public handheld::ByteChannel {
   public:
    End(MemoryWire& wire, int side) : wire_(wire), side_(side) {}
    handheld::LinkStatus SendByte(std::uint8_t byte) override { return wire_.Send(side_, byte); }
    handheld::LinkStatus ReceiveByte(std::uint8_t& byte, std::chrono::microseconds first_wait) override {
      return wire_.Receive(side_, byte, first_wait);
    }
    std::chrono::microseconds Timeout() const override { return wire_.timeout_; }
    // This end hangs up: the other end's waits and sends say the port is closed.
    void Close() { wire_.Close(side_); }

   private:
    MemoryWire& wire_;
    int side_;
  };

  // The wire's time, for the links at both ends.
  class WireClock : public handheld::Clock {
   public:
    explicit WireClock(MemoryWire& wire) : wire_(wire) {}
    std::chrono::steady_clock::time_point Now() override {
      std::lock_guard lock(wire_.mutex_);
      return wire_.now_;
    }
    void Pause(std::chrono::microseconds length) override {
      std::lock_guard lock(wire_.mutex_);
      wire_.now_ += length;
    }

   private:
    MemoryWire& wire_;
  };

  explicit MemoryWire(std::chrono::microseconds timeout) : timeout_(timeout) {}
  MemoryWire(const MemoryWire&) = delete;
  MemoryWire& operator=(const MemoryWire&) = delete;

  End& pc() { return ends_[0]; }
  End& handheld() { return ends_[1]; }
  handheld::Clock& clock() { return clock_; }
  std::chrono::microseconds Elapsed() {
    std::lock_guard lock(mutex_);
    return std::chrono::duration_cast<std::chrono::microseconds>(now_ - std::chrono::steady_clock::time_point{});
  }

 private:
  struct Side {
    std::deque<std::uint8_t> inbox;
    bool closed = false;
    bool waiting = false;
    std::chrono::steady_clock::time_point deadline{};
  };

  handheld::LinkStatus Send(int side, std::uint8_t byte) {
    std::lock_guard lock(mutex_);
    Side& far = sides_[1 - side];
    if (far.closed || sides_[side].closed) return handheld::LinkFailure(handheld::LinkError::kPortClosed, "hung up");
    far.inbox.push_back(byte);
    changed_.notify_all();
    return handheld::LinkOk();
  }

  handheld::LinkStatus Receive(int side, std::uint8_t& byte, std::chrono::microseconds wait) {
    std::unique_lock lock(mutex_);
    Side& me = sides_[side];
    const Side& far = sides_[1 - side];
    auto deadline = now_ + wait;
    while (true) {
      if (!me.inbox.empty()) {
        byte = me.inbox.front();
        me.inbox.pop_front();
        me.waiting = false;
        return handheld::LinkOk();
      }
      if (far.closed || me.closed) {
        me.waiting = false;
        return handheld::LinkFailure(handheld::LinkError::kPortClosed, "hung up");
      }
      if (now_ >= deadline) {
        me.waiting = false;
        return handheld::LinkFailure(handheld::LinkError::kNotResponding, "no byte within the wait");
      }
      me.waiting = true;
      me.deadline = deadline;
      if (far.waiting && far.deadline > now_) {
        // Both ends wait and nothing is on its way: time passes to the end
        // of the nearer wait. (A far end whose wait is over already is
        // about to wake; it moves on first.)
        now_ = std::min(deadline, far.deadline);
        changed_.notify_all();
        continue;
      }
      changed_.wait(lock);
    }
  }

  void Close(int side) {
    std::lock_guard lock(mutex_);
    sides_[side].closed = true;
    changed_.notify_all();
  }

  std::chrono::microseconds timeout_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::chrono::steady_clock::time_point now_{};
  Side sides_[2];
  End ends_[2] = {End(*this, 0), End(*this, 1)};
  WireClock clock_{*this};
};

}  // namespace test_support
