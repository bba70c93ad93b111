// Decoding a terminal's bytes into PC keys without a terminal: the table of
// other terminals' forms, escape sequences we do not know taken whole, a lone
// Esc, control bytes and UTF-8.

#include "key_decoding.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "keys.h"

namespace platform {
namespace {

std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(KeyDecoding, EachSequenceOfTheTableDecodesToItsKey) {
  for (const KeySequence& sequence : KeySequences()) {
    std::string bytes = sequence.bytes;
    DecodedKey decoded = DecodeKeyBytes(Bytes(bytes), true);
    EXPECT_EQ(decoded.length, bytes.size()) << testing::PrintToString(bytes);
    EXPECT_TRUE(decoded.known) << testing::PrintToString(bytes);
    EXPECT_EQ(decoded.pc_key, sequence.pc_key) << testing::PrintToString(bytes);
  }
}

TEST(KeyDecoding, RawBytesAndCharacters) {
  struct Case {
    std::uint32_t ch;
    std::uint16_t pc_key;
  };
  const Case cases[] = {
      {0x0D, key::kEnter},      {0x0A, key::kCtrlEnter}, {0x1B, key::kEsc},
      {0x09, key::kTab},        {0x7F, key::kBackspace}, {0x08, key::kBackspace},
      {0x1C, key::kCtrlBreak},  {0x03, key::Ctrl('C')},  {0x11, key::Ctrl('Q')},
      {0x0B, key::Ctrl('K')},   {0x1A, key::Ctrl('Z')},  {'a', 'a'},
      {' ', ' '},               {'~', '~'},              {U'é', 0x82},
      {U'│', 0xB3},             {U'ß', 0xE1},
  };
  for (const Case& c : cases) {
    std::uint16_t pc_key = 0xFFFF;
    EXPECT_TRUE(DecodeCharacter(c.ch, pc_key)) << std::hex << c.ch;
    EXPECT_EQ(pc_key, c.pc_key) << std::hex << c.ch;
  }
  std::uint16_t pc_key = 0;
  EXPECT_FALSE(DecodeCharacter(0x00, pc_key)) << "Ctrl-Space must not read as Ctrl-Break";
  EXPECT_FALSE(DecodeCharacter(U'中', pc_key));
}

TEST(KeyDecoding, FirstKeyOfTheBytes) {
  struct Case {
    std::string bytes;
    bool more_may_follow;
    std::size_t length;
    bool known;
    std::uint16_t pc_key;
  };
  const Case cases[] = {
      // Other terminals' forms and Ctrl forms.
      {"\x1b[7~", true, 4, true, key::kHome},        {"\x1b[8^", true, 4, true, 0x7500},
      {"\x1b[[A", true, 4, true, key::kF1},          {"\x1b[24;5~", true, 7, true, 0x8A00},
      {"\x1bOd", true, 3, true, key::kCtrlLeft},     {"\x1b[1;5Hx", true, 6, true, 0x7700},
      // A lone Esc: known only once nothing more is coming.
      {"\x1b", true, 0, false, 0},                    {"\x1b", false, 1, true, key::kEsc},
      {"\x1b\x1b[A", true, 1, true, key::kEsc},
      // Sequences we do not know, taken whole and ignored.
      {"\x1bt", true, 2, false, 0},                   {"\x1b[99~", true, 5, false, 0},
      {"\x1b[15;2~q", true, 7, false, 0},             {"\x1b[1;3A", true, 6, false, 0},
      {"\x1bOx", true, 3, false, 0},                  {"\x1b\xc3\xa9", true, 3, false, 0},
      {"\x1b[2$", true, 4, false, 0},                 {"\x1b[<0;3;4M", true, 9, false, 0},
      {"\x1b[M !!", true, 6, false, 0},               {"\x1b\r", true, 2, false, 0},
      // Unfinished: wait for more, or take what there is when nothing comes.
      {"\x1b[1;5", true, 0, false, 0},                {"\x1b[1;5", false, 5, false, 0},
      {"\x1bO", true, 0, false, 0},                   {"\x1b\xc3", true, 0, false, 0},
      // An invalid byte ends a sequence; it is the next key.
      {"\x1b[1\x03", true, 3, false, 0},
      // Characters and control bytes.
      {"a", true, 1, true, 'a'},                      {"\r", true, 1, true, key::kEnter},
      {"\x1c", true, 1, true, key::kCtrlBreak},       {"\x03", true, 1, true, key::Ctrl('C')},
      {"\xc3\xa9x", true, 2, true, 0x82},             {"\xc3", true, 0, false, 0},
      {"\xc3", false, 1, false, 0},                   {"\x80", true, 1, false, 0},
      {"\xe4\xb8\xad", true, 3, false, 0},            {"", false, 0, false, 0},
      // Forms that are no UTF-8 (overlong, a surrogate, past U+10FFFF) are
      // ignored whole, never read as the control key they spell; the first
      // is the fuzz target's finding, after its stray bytes.
      {"\xf0\x80\x80\x9b", true, 4, false, 0},       {"\xe0\x80\x9b", true, 3, false, 0},
      {"\xf0\x80\x80\x9c", true, 4, false, 0},       {"\xe0\x81\x81", true, 3, false, 0},
      {"\xed\xa0\x80", true, 3, false, 0},            {"\xf4\x90\x80\x80", true, 4, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes) + (c.more_may_follow ? " with more to come" : " at the end"));
    DecodedKey decoded = DecodeKeyBytes(Bytes(c.bytes), c.more_may_follow);
    EXPECT_EQ(decoded.length, c.length);
    EXPECT_EQ(decoded.known, c.known);
    if (c.known) {
      EXPECT_EQ(decoded.pc_key, c.pc_key);
    }
  }
}

// Every prefix of every input is answered without reading past its end, and
// a complete answer never takes more than it was given.
TEST(KeyDecoding, NeverTakesMoreThanItIsGiven) {
  const std::string inputs[] = {"\x1b[24;5~", "\x1b\x1b\x1b", "\x1b[[", "\x1b[M", "\xf0\x9f\x98\x80"};
  for (const std::string& input : inputs) {
    for (std::size_t n = 0; n <= input.size(); ++n) {
      for (bool more : {true, false}) {
        DecodedKey decoded = DecodeKeyBytes(Bytes(input.substr(0, n)), more);
        EXPECT_LE(decoded.length, n);
        if (!more && n > 0) {
          EXPECT_GT(decoded.length, 0u) << testing::PrintToString(input.substr(0, n));
        }
      }
    }
  }
}

}  // namespace
}  // namespace platform
