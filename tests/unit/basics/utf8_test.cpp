#include "utf8.h"

#include <gtest/gtest.h>

#include <string>

#include "code_page_437.h"

namespace platform {
namespace {

// Each length's first and last code point, and characters the program writes.
TEST(Utf8, EachLengthAtItsEdges) {
  struct Case {
    char32_t code_point;
    std::string bytes;
  };
  // U+07FF is eleven one bits, split five and six: C0+1F gives DF, 80+3F gives BF. U+0800 needs a
  // twelfth bit, hence a third byte.
  const Case cases[] = {
      {U'\0', std::string(1, '\0')}, {U'A', "A"},
      {0x7F, "\x7F"},                {0x80, "\xC2\x80"},
      {U'é', "\xC3\xA9"},            {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},       {U'│', "\xE2\x94\x82"},
      {0xFFFF, "\xEF\xBF\xBF"},      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const Case& c : cases) {
    Utf8Bytes utf8 = EncodeUtf8(c.code_point);
    EXPECT_EQ(std::string(utf8.View()), c.bytes) << std::hex << std::uint32_t(c.code_point);
    EXPECT_EQ(utf8.length, c.bytes.size()) << std::hex << std::uint32_t(c.code_point);
  }
}

// Host names read back: what each decodes to, one step at a time.
TEST(Utf8, DecodingTakesWellFormedCharactersAndOneByteOfAnythingElse) {
  struct Case {
    std::string bytes;
    bool ok;
    char32_t code_point;  // when ok
    std::size_t length;   // how far the step goes
  };
  const Case cases[] = {
      {"A", true, U'A', 1},
      {"\xC3\xA9x", true, U'é', 2},
      {"\xE2\x94\x82", true, U'│', 3},
      {"\xF4\x8F\xBF\xBF", true, 0x10FFFF, 4},
      {"\xA9", false, 0, 1},              // a stray continuation byte
      {"\xC3", false, 0, 1},              // cut short
      {"\xC3x", false, 0, 1},             // no continuation
      {"\xC0\xAF", false, 0, 1},          // overlong '/'
      {"\xE0\x80\xAF", false, 0, 1},      // overlong, three bytes
      {"\xED\xA0\x80", false, 0, 1},      // a surrogate
      {"\xF4\x90\x80\x80", false, 0, 1},  // above U+10FFFF
      {"\xFF", false, 0, 1},
  };
  for (const Case& c : cases) {
    std::size_t at = 0;
    char32_t code_point = 0;
    EXPECT_EQ(DecodeUtf8(c.bytes, at, code_point), c.ok) << testing::PrintToString(c.bytes);
    EXPECT_EQ(at, c.length) << testing::PrintToString(c.bytes);
    if (c.ok) {
      EXPECT_EQ(std::uint32_t(code_point), std::uint32_t(c.code_point));
    }
  }
}

// A host name shown on the PC's screen: its glyphs where code page 437 has
// them, '?' for the rest.
TEST(Utf8, HostNamesInCodePage437) {
  EXPECT_EQ(Utf8ToCp437("r\xC3\xA9sum\xC3\xA9.txt"), "r\x82sum\x82.txt");
  EXPECT_EQ(Utf8ToCp437("\xC3\x84" "BC \xC3\x9F"), "\x8E" "BC \xE1");
  EXPECT_EQ(Utf8ToCp437("\xE6\x97\xA5\xE6\x9C\xAC.txt"), "??.txt");  // 日本: no glyphs
  EXPECT_EQ(Utf8ToCp437("\xC5\x81\xC3\xB3" "d\xC5\xBA"), "?\xA2" "d?");   // Łódź: ó only
  EXPECT_EQ(Utf8ToCp437("a\tb\x7F"), "a?b?");                        // controls
  EXPECT_EQ(Utf8ToCp437("caf\xC3"), "caf?");                         // a cut character
  EXPECT_EQ(Utf8ToCp437("\xE2\x94\x82"), "\xB3");                     // a frame line
}

}  // namespace
}  // namespace platform
