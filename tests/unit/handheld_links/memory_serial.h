#pragma once
// The adapter board's serial line in memory, on the fake clock, for the
// adapter link's deadlines: each write goes to the test's board, whose
// answer is what the link reads next, at once or after a delay on the fake
// clock. A read with nothing to read moves the clock to the end of its wait
// and times out (or says closed once the board is unplugged), so a silent
// board costs no real time.

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <span>
#include <utility>
#include <vector>

#include "adapter_bytes.h"
#include "fake_clock.h"
#include "serial_channel.h"

namespace handheld {

class MemorySerial : public SerialChannel {
 public:
  // Called with each write; it answers through answer() and unplugged.
  using Board = std::function<void(std::span<const std::uint8_t> written, MemorySerial& line)>;

  MemorySerial(test_support::FakeClock& clock, Board board) : clock_(clock), board_(std::move(board)) {}

  SerialRead Read(std::uint8_t& byte, std::chrono::milliseconds wait) override {
    if (!input_.empty()) {
      auto [at, next] = input_.front();
      if (at > clock_.Now() + wait) {
        clock_.Advance(wait);
        return SerialRead::kTimeout;
      }
      if (at > clock_.Now()) clock_.Advance(std::chrono::duration_cast<std::chrono::microseconds>(at - clock_.Now()));
      byte = next;
      input_.pop_front();
      return SerialRead::kByte;
    }
    if (unplugged) return SerialRead::kClosed;
    clock_.Advance(wait);
    return SerialRead::kTimeout;
  }
  bool Write(std::span<const std::uint8_t> bytes, std::chrono::milliseconds) override {
    if (unplugged) return false;
    writes.emplace_back(bytes.begin(), bytes.end());
    board_(bytes, *this);
    return true;
  }
  void DiscardInput() override { input_.clear(); }
  // The port closed and opened again: what was on its way is lost, and the
  // test's board hears of it through on_reset.
  bool Reset() override {
    ++resets;
    input_.clear();
    if (on_reset) on_reset(*this);
    return !unplugged;
  }

  void Answer(std::initializer_list<std::uint8_t> bytes) { AnswerAfter(std::chrono::milliseconds(0), bytes); }
  void Answer(std::span<const std::uint8_t> bytes) {
    for (std::uint8_t byte : bytes) input_.emplace_back(clock_.Now(), byte);
  }
  // Bytes that arrive delay from now (the board at its own waits).
  void AnswerAfter(std::chrono::milliseconds delay, std::initializer_list<std::uint8_t> bytes) {
    for (std::uint8_t byte : bytes) input_.emplace_back(clock_.Now() + delay, byte);
  }
  // How many writes were exactly bytes.
  int Count(std::initializer_list<std::uint8_t> bytes) const {
    int count = 0;
    for (const auto& write : writes) count += std::equal(write.begin(), write.end(), bytes.begin(), bytes.end());
    return count;
  }

  std::vector<std::vector<std::uint8_t>> writes;
  bool unplugged = false;
  int resets = 0;
  std::function<void(MemorySerial&)> on_reset;

 private:
  test_support::FakeClock& clock_;
  Board board_;
  std::deque<std::pair<std::chrono::steady_clock::time_point, std::uint8_t>> input_;
};

inline bool Is(std::span<const std::uint8_t> written, std::initializer_list<std::uint8_t> bytes) {
  return std::equal(written.begin(), written.end(), bytes.begin(), bytes.end());
}

// A board of firmware 1.2 as far as getting started: SYN, Init and Wait.
// False for any other write, which the test's board then answers.
inline bool AnswerStart(std::span<const std::uint8_t> written, MemorySerial& line) {
  if (Is(written, {kBoardSyn})) {
    line.Answer({kBoardSyn});
  } else if (Is(written, {kBoardSoh, kBoardInit})) {
    line.Answer({kBoardSoh, 1, 2, 60, kBoardStx, 'b', 'o', 'a', 'r', 'd', kBoardEtx});
  } else if (Is(written, {kBoardSoh, kBoardWait})) {
    line.Answer({kBoardAck});
  } else {
    return false;
  }
  return true;
}

}  // namespace handheld
