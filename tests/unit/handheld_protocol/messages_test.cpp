// The requests and answers byte by byte: fixed sizes, little-endian
// numbers, the path field, the list answer.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "messages.h"

namespace {

using namespace handheld::protocol;

TEST(MessagesTest, RequestsHaveTheirFixedSizesAndFields) {
  Block list = EncodeListRequest("C:\\*.*");
  // 82 is the code byte, the two-byte buffer size and a path field of 79; the field has its full
  // width however short the path is.
  ASSERT_EQ(list.size(), 82u);
  EXPECT_EQ((Block(list.begin(), list.begin() + 10)), (Block{0x06, 0x00, 0x70, 'C', ':', '\\', '*', '.', '*', 0x00}));

  Block fetch = EncodeFetchRequest("C:\\A.TXT", 0x1234);
  ASSERT_EQ(fetch.size(), 82u);
  EXPECT_EQ((Block(fetch.begin(), fetch.begin() + 4)), (Block{0x02, 0x34, 0x12, 'C'}));

  // Time, date and the four-byte length stand between the buffer size and the path, so the path
  // starts at byte 11 and the block is 11 + 79 = 90 bytes.
  Block send = EncodeSendRequest("C:\\B.TXT", {0x6543, 0x5A21, 0x01020304});
  ASSERT_EQ(send.size(), 90u);
  EXPECT_EQ((Block(send.begin(), send.begin() + 12)),
            (Block{0x03, 0x00, 0x70, 0x43, 0x65, 0x21, 0x5A, 0x04, 0x03, 0x02, 0x01, 'C'}));
  // The path has 8 characters, so its zero byte is at 11 + 8 = 19.
  EXPECT_EQ(send[11 + 8], 0x00);

  // Decoding gives back what was encoded; what follows the zero byte has no meaning.
  send[11 + 9] = 'X';
  auto decoded = DecodeRequest(send);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->code, kSendFile);
  EXPECT_EQ(decoded->path, "C:\\B.TXT");
  EXPECT_EQ(decoded->facts.time, 0x6543);
  EXPECT_EQ(decoded->facts.date, 0x5A21);
  EXPECT_EQ(decoded->facts.length, 0x01020304u);
  EXPECT_EQ(decoded->buffer_size, 0x7000);
}

TEST(MessagesTest, APathOfSeventyNineCharactersFillsItsFieldWithoutAZeroByte) {
  // 3 + 76 = 79 characters, the whole field: the decoder must stop at the field's end, as no zero
  // byte marks it.
  std::string longest = "C:\\" + std::string(76, 'A');
  EXPECT_TRUE(FitsPathField(longest));
  EXPECT_FALSE(FitsPathField(longest + "B"));
  // The explicit length 6 keeps the zero byte inside the string; in the field it would end the
  // path early, at C:\A.
  EXPECT_FALSE(FitsPathField(std::string("C:\\A\0B", 6)));
  Block fetch = EncodeFetchRequest(longest);
  ASSERT_EQ(fetch.size(), 82u);
  EXPECT_EQ(fetch.back(), 'A');
  EXPECT_EQ(DecodeRequest(fetch)->path, longest);
}

TEST(MessagesTest, BlocksThatAreNoRequestAreRejected) {
  // In turn: empty, one byte short, one byte over, a send's code at the size of a fetch, and a
  // send's size under the code 07h.
  for (const Block& block : {Block{}, Block(81, 0x06), Block(83, 0x02), Block(82, 0x03), Block(90, 0x07)}) {
    EXPECT_FALSE(DecodeRequest(block).has_value()) << block.size();
  }
}

TEST(MessagesTest, AnswersToAFetch) {
  // 70000 is 00011170h, hence 70 11 01 00 at the end.
  EXPECT_EQ(EncodeFetchAnswer({0x1111, 0x2222, 70000}, 0x7000),
            (Block{0x20, 0x00, 0x70, 0x11, 0x11, 0x22, 0x22, 0x70, 0x11, 0x01, 0x00}));
  // 21h is a valid answer that says there is no such file: it decodes, with found false.
  auto none = DecodeFetchAnswer(Block{0x21, 0x00, 0x00});
  ASSERT_TRUE(none.has_value());
  EXPECT_FALSE(none->found);
  auto found = DecodeFetchAnswer(EncodeFetchAnswer({1, 2, 3}, 0x100));
  ASSERT_TRUE(found.has_value());
  EXPECT_TRUE(found->found);
  EXPECT_EQ(found->facts.length, 3u);
  EXPECT_EQ(found->buffer_size, 0x100);
  EXPECT_FALSE(DecodeFetchAnswer(Block{0x20, 0x00}).has_value());
  EXPECT_FALSE(DecodeFetchAnswer(Block{0x33}).has_value());
}

TEST(MessagesTest, TheListAnswerHoldsTheNamesThatFit) {
  std::vector<std::string> names = {"A.TXT", "NOTES.DOC", "Z"};
  Block answer = EncodeListAnswer(names, 100);
  EXPECT_EQ(answer, (Block{0x03, 0x00, 'A', '.', 'T', 'X', 'T', 0, 'N', 'O', 'T', 'E', 'S', '.', 'D', 'O', 'C', 0,
                           'Z', 0, 0}));
  EXPECT_EQ(DecodeListAnswer(answer), names);
  // Cut to the buffer: whole names only, still closed by its zero byte.
  Block cut = EncodeListAnswer(names, 18);
  EXPECT_EQ(cut.size(), 9u);
  EXPECT_EQ(DecodeListAnswer(cut), std::vector<std::string>{"A.TXT"});
  EXPECT_EQ(DecodeListAnswer(EncodeListAnswer({}, 100)), std::vector<std::string>{});
  // A count with more names than the block holds is no answer.
  EXPECT_FALSE(DecodeListAnswer(Block{0x02, 0x00, 'A', 0, 'B'}).has_value());
}

}  // namespace
