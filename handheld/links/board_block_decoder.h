#pragma once
// Takes apart the board's answer to Receive a block, one byte at a time:
// STX, the data with DLE before each escaped byte, then ETX; or NAK and a
// code at any point. A byte the protocol does not allow there breaks it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace handheld {

class BoardBlockDecoder {
 public:
  enum class Step {
    kMore,      // feed the next byte
    kComplete,  // ETX: block() is whole
    kRefused,   // NAK and its code: refusal_code()
    kTooLong,   // more than max_length data bytes
    kBroken,    // a byte out of place: problem() says which
  };

  explicit BoardBlockDecoder(std::size_t max_length) : max_length_(max_length) {}

  // Once an answer other than kMore has come, further bytes change nothing.
  Step Feed(std::uint8_t byte);

  std::vector<std::uint8_t>& block() { return block_; }
  bool started() const { return state_ != State::kAwaitStart; }
  std::uint8_t refusal_code() const { return refusal_code_; }
  const std::string& problem() const { return problem_; }

 private:
  enum class State { kAwaitStart, kData, kEscaped, kAwaitCode, kDone };

  Step Append(std::uint8_t byte);
  Step Break(const char* what, std::uint8_t byte);

  std::size_t max_length_;
  State state_ = State::kAwaitStart;
  Step last_ = Step::kMore;
  std::vector<std::uint8_t> block_;
  std::uint8_t refusal_code_ = 0;
  std::string problem_;
};

}  // namespace handheld
