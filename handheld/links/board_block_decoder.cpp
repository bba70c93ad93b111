/*
 * Turns the board's framed answer into plain data with a state machine that takes one byte per
 * call to Feed. The caller keeps feeding while it gets kMore; any other step is final and is
 * remembered in last_, which later calls repeat.
 */
#include "board_block_decoder.h"

#include <cstdio>

#include "adapter_bytes.h"

namespace handheld {

BoardBlockDecoder::Step BoardBlockDecoder::Feed(std::uint8_t byte) {
  switch (state_) {
    case State::kDone:
      return last_;
    case State::kAwaitStart:
      if (byte == kBoardStx) {
        state_ = State::kData;
        return Step::kMore;
      }
      if (byte == kBoardNak) {
        state_ = State::kAwaitCode;
        return Step::kMore;
      }
      return Break("instead of STX", byte);
    case State::kAwaitCode:
      refusal_code_ = byte;
      state_ = State::kDone;
      return last_ = Step::kRefused;
    case State::kEscaped:
      // A byte after DLE is data even if it equals a control byte, but only bytes that need
      // escaping may stand there.
      if (!IsBoardEscaped(byte)) return Break("after DLE", byte);
      state_ = State::kData;
      return Append(byte);
    case State::kData:
      break;
  }
  switch (byte) {
    case kBoardDle:
      state_ = State::kEscaped;
      return Step::kMore;
    case kBoardEtx:
      state_ = State::kDone;
      return last_ = Step::kComplete;
    // An unescaped NAK inside the data means the board gave up midway; its code is the next byte,
    // whatever its value.
    case kBoardNak:
      state_ = State::kAwaitCode;
      return Step::kMore;
    case kBoardSyn:
    case kBoardCan:
      return Break("unescaped in a block", byte);
    default:
      return Append(byte);
  }
}

BoardBlockDecoder::Step BoardBlockDecoder::Append(std::uint8_t byte) {
  // Tested before storing: with a limit of 2, the third data byte ends the decoding and block_
  // keeps the first two. An ETX right after the second still completes the block.
  if (block_.size() >= max_length_) {
    state_ = State::kDone;
    return last_ = Step::kTooLong;
  }
  block_.push_back(byte);
  return Step::kMore;
}

BoardBlockDecoder::Step BoardBlockDecoder::Break(const char* what, std::uint8_t byte) {
  char text[64];
  std::snprintf(text, sizeof text, "byte %02Xh %s", byte, what);
  problem_ = text;
  state_ = State::kDone;
  return last_ = Step::kBroken;
}

}  // namespace handheld
