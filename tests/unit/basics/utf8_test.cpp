/*
 * Runs EncodeUtf8 over a table of code points and compares both the bytes it yields and the length
 * stored beside them.
 */
#include "utf8.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace platform
