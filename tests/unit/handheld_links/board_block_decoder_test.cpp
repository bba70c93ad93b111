/*
 * Feeds board answers byte by byte to a new BoardBlockDecoder and compares the step it ends on
 * with the expected one. In the table test that step decides which result is looked at next: the
 * unescaped block, the refusal code or the problem text. The second test stops in the middle of an
 * escape pair, checks that the decoder asks for more, and then finishes the same block.
 */
#include "board_block_decoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace handheld {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Step = BoardBlockDecoder::Step;

struct Case {
  const char* name;
  Bytes answer;
  // Limits the decoded data, not the bytes on the line: with 3, the five bytes 02 a b c 03 still
  // complete.
  std::size_t max_length;
  Step step;         // after the whole answer
  Bytes block;       // for kComplete
  std::uint8_t code;  // for kRefused
};

// Returns the step of the last byte and goes on feeding after a final one, so 02 'A' 03 41 15 also
// tests that a finished decoder keeps its result.
Step FeedAll(BoardBlockDecoder& decoder, const Bytes& answer) {
  Step step = Step::kMore;
  for (std::uint8_t byte : answer) step = decoder.Feed(byte);
  return step;
}

TEST(BoardBlockDecoder, TakesApartTheBoardsAnswers) {
  const Case cases[] = {
      {"plain data", {0x02, 'A', 0x00, 0xFF, 0x03}, 100, Step::kComplete, {'A', 0x00, 0xFF}, 0},
      {"each escaped value",
       {0x02, 0x10, 0x10, 0x10, 0x16, 0x10, 0x18, 0x10, 0x03, 0x10, 0x15, 0x03},
       100, Step::kComplete, {0x10, 0x16, 0x18, 0x03, 0x15}, 0},
      {"control bytes that need no escape", {0x02, 0x01, 0x02, 0x06, 0x1B, 0x03}, 100, Step::kComplete,
       {0x01, 0x02, 0x06, 0x1B}, 0},
      {"exactly the longest block", {0x02, 'a', 'b', 'c', 0x03}, 3, Step::kComplete, {'a', 'b', 'c'}, 0},
      {"NAK instead of STX", {0x15, 0x01}, 100, Step::kRefused, {}, 1},
      {"NAK in the middle", {0x02, 'A', 'B', 0x15, 0x06}, 100, Step::kRefused, {}, 6},
      {"a code that is a control byte", {0x02, 0x15, 0x03}, 100, Step::kRefused, {}, 3},
      {"one byte too many", {0x02, 'a', 'b', 'c', 'd', 0x03}, 3, Step::kTooLong, {}, 0},
      {"an escaped byte too many", {0x02, 'a', 'b', 'c', 0x10, 0x10}, 3, Step::kTooLong, {}, 0},
      {"garbage before STX", {0x41, 0x02, 0x03}, 100, Step::kBroken, {}, 0},
      {"DLE before a plain byte", {0x02, 0x10, 0x41, 0x03}, 100, Step::kBroken, {}, 0},
      {"an unescaped SYN", {0x02, 0x16, 0x03}, 100, Step::kBroken, {}, 0},
      {"an unescaped CAN", {0x02, 0x18, 0x03}, 100, Step::kBroken, {}, 0},
      {"bytes after the end change nothing", {0x02, 'A', 0x03, 0x41, 0x15}, 100, Step::kComplete, {'A'}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoardBlockDecoder decoder(c.max_length);
    ASSERT_EQ(FeedAll(decoder, c.answer), c.step);
    if (c.step == Step::kComplete) {
      EXPECT_EQ(decoder.block(), c.block);
    }
    if (c.step == Step::kRefused) {
      EXPECT_EQ(decoder.refusal_code(), c.code);
    }
    if (c.step == Step::kBroken) {
      EXPECT_FALSE(decoder.problem().empty());
    }
  }
}

TEST(BoardBlockDecoder, AnUnfinishedAnswerAsksForMore) {
  BoardBlockDecoder decoder(100);
  EXPECT_FALSE(decoder.started());
  // The answer stops after a DLE, half of an escape pair. The next 10h makes the pair one data
  // byte, so the 03h after it is a real end and the block is 'A', 10h.
  EXPECT_EQ(FeedAll(decoder, {0x02, 'A', 0x10}), Step::kMore);
  EXPECT_TRUE(decoder.started());
  EXPECT_EQ(decoder.Feed(0x10), Step::kMore);
  EXPECT_EQ(decoder.Feed(0x03), Step::kComplete);
  EXPECT_EQ(decoder.block(), (Bytes{'A', 0x10}));
}

}  // namespace
}  // namespace handheld
