// Text converted between the handheld's way and the PC's, each way on its
// own, and the round trips over many generated files.

#include <cstdint>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "code_page_437.h"
#include "text_conversion.h"
#include "utf8.h"

namespace handheld {
namespace {

constexpr std::uint64_t kNoLimit = UINT64_MAX;

std::string Utf8(char32_t character) { return std::string(platform::EncodeUtf8(character).View()); }

TEST(TextConversionTest, HandheldToPc) {
  struct Case {
    const char* what;
    std::string handheld;
    TextFound found;
    std::string pc;  // kConverted
  };
  const Case cases[] = {
      {"an empty file", "", TextFound::kConverted, ""},
      {"CR LF line ends", "one\r\ntwo\r\n", TextFound::kConverted, "one\ntwo\n"},
      {"a last line without its end", "one\r\ntwo", TextFound::kConverted, "one\ntwo"},
      {"empty lines", "\r\n\r\n", TextFound::kConverted, "\n\n"},
      {"a lone CR", "one\rtwo\r\n", TextFound::kNotText, ""},
      {"a CR at the very end", "one\r", TextFound::kNotText, ""},
      {"an LF alone", "one\ntwo", TextFound::kNotText, ""},
      {"an LF first", "\none", TextFound::kNotText, ""},
      {"LF CR", "one\n\rtwo", TextFound::kNotText, ""},
      {"CR LF mixed with LF", "one\r\ntwo\nthree\r\n", TextFound::kNotText, ""},
      {"a NUL byte", std::string("one\0two", 7), TextFound::kNotText, ""},
      {"a final Ctrl-Z", "one\r\n\x1A", TextFound::kConverted, "one\n"},
      {"only the last of two Ctrl-Z", "one\x1A\x1A", TextFound::kConverted, "one\x1A"},
      {"a Ctrl-Z inside", "one\x1Atwo", TextFound::kConverted, "one\x1Atwo"},
      {"a CR before the final Ctrl-Z", "one\r\x1A", TextFound::kNotText, ""},
      {"control codes as themselves", "\x01\x07\t\f\x1B\x7F", TextFound::kConverted, "\x01\x07\t\f\x1B\x7F"},
      {"letters and box drawing", "caf\x82 \xDA\xC4\xBF\r\n\xB3\x9C\xE1\xFF",
       TextFound::kConverted, "café ┌─┐\n│£ß\u00A0"},
      {"a binary file", std::string("\x7F" "ELF\x02\x01\x01\0\0\r\x0A\x1A", 12), TextFound::kNotText, ""},
  };
  for (const Case& c : cases) {
    TextConversion converted = HandheldTextToPc(c.handheld);
    EXPECT_EQ(converted.found, c.found) << c.what;
    EXPECT_EQ(converted.text, c.pc) << c.what;
  }
}

TEST(TextConversionTest, PcToHandheld) {
  struct Case {
    const char* what;
    std::string pc;
    TextFound found;
    std::string handheld;    // kConverted
    std::size_t line = 0;    // kMissingCharacter
    char32_t character = 0;  // kMissingCharacter
  };
  const Case cases[] = {
      {"an empty file", "", TextFound::kConverted, ""},
      {"LF line ends", "one\ntwo\n", TextFound::kConverted, "one\r\ntwo\r\n"},
      {"empty lines", "\n\n", TextFound::kConverted, "\r\n\r\n"},
      {"CR LF line ends", "one\r\ntwo\r\n", TextFound::kNotText, ""},
      {"a lone CR", "one\rtwo", TextFound::kNotText, ""},
      {"a NUL byte", std::string("one\0two", 7), TextFound::kNotText, ""},
      {"Latin-1, not UTF-8", "caf\xE9\n", TextFound::kNotText, ""},
      {"UTF-8 cut short at the end", "caf\xC3", TextFound::kNotText, ""},
      {"control codes as themselves", "\x01\x07\t\x1A\x1B\x7F", TextFound::kConverted, "\x01\x07\t\x1A\x1B\x7F"},
      {"letters and box drawing", "café ┌─┐\n│£ß\u00A0", TextFound::kConverted,
       "caf\x82 \xDA\xC4\xBF\r\n\xB3\x9C\xE1\xFF"},
      {"a euro sign on line 3", "one\ntwo\nfor 5 €\n", TextFound::kMissingCharacter, "", 3, U'€'},
      {"an em dash on line 1", "one — two", TextFound::kMissingCharacter, "", 1, U'—'},
      {"a smiling face, only the picture of 01h", "hello ☺", TextFound::kMissingCharacter, "", 1, U'☺'},
      {"the house, only the picture of 7Fh", "⌂", TextFound::kMissingCharacter, "", 1, U'⌂'},
      {"a character beyond the BMP", "\n\n😀", TextFound::kMissingCharacter, "", 3, U'😀'},
      {"not text comes before a missing character", std::string("€\0", 4), TextFound::kNotText, ""},
  };
  for (const Case& c : cases) {
    TextConversion converted = PcTextToHandheld(c.pc, kNoLimit);
    EXPECT_EQ(converted.found, c.found) << c.what;
    EXPECT_EQ(converted.text, c.handheld) << c.what;
    EXPECT_EQ(converted.line, c.line) << c.what;
    EXPECT_EQ(converted.character, c.character) << c.what;
  }
}

// The limit is on the handheld's length, which grows by a CR at each line.
TEST(TextConversionTest, PcToHandheldStopsPastTheLimit) {
  EXPECT_EQ(PcTextToHandheld("ab\ncd\n", 8).found, TextFound::kConverted);
  TextConversion over = PcTextToHandheld("ab\ncd\n", 7);
  EXPECT_EQ(over.found, TextFound::kTooLong);
  EXPECT_EQ(over.text, "");
  // Three bytes of UTF-8 are one byte on the handheld.
  EXPECT_EQ(PcTextToHandheld("│││", 3).text, "\xB3\xB3\xB3");
}

// Every byte but CR and LF (which only come in pairs), on its own, becomes
// its character and comes back: 80h-FFh as their glyphs, the rest as
// themselves (a Ctrl-Z not last, since a last one is dropped).
TEST(TextConversionTest, EveryByteToItsCharacterAndBack) {
  for (int byte = 0x01; byte <= 0xFF; ++byte) {
    if (byte == '\r' || byte == '\n') continue;
    std::string handheld = std::string(1, static_cast<char>(byte)) + "\r\n";
    std::string character = byte < 0x80 ? std::string(1, static_cast<char>(byte))
                                         : Utf8(platform::Cp437ToUnicode(static_cast<std::uint8_t>(byte)));
    TextConversion fetched = HandheldTextToPc(handheld);
    ASSERT_EQ(fetched.found, TextFound::kConverted) << std::hex << byte;
    EXPECT_EQ(fetched.text, character + "\n") << std::hex << byte;
    TextConversion sent = PcTextToHandheld(fetched.text, kNoLimit);
    ASSERT_EQ(sent.found, TextFound::kConverted) << std::hex << byte;
    EXPECT_EQ(sent.text, handheld) << std::hex << byte;
  }
}

// A file moved as text either way: converted when it is text, else as it is.
std::string Fetched(const std::string& handheld) {
  TextConversion converted = HandheldTextToPc(handheld);
  return converted.found == TextFound::kConverted ? converted.text : handheld;
}
bool Sent(const std::string& pc, std::string& handheld) {
  TextConversion converted = PcTextToHandheld(pc, kNoLimit);
  if (converted.found == TextFound::kMissingCharacter || converted.found == TextFound::kTooLong) return false;
  handheld = converted.found == TextFound::kConverted ? converted.text : pc;
  return true;
}

// Files of up to 300 bytes, in lines; now and then a NUL, which makes one
// that is not text on either side.
template <typename Piece>
std::string Generated(std::mt19937& random, Piece piece) {
  std::uniform_int_distribution<int> length(0, 300);
  std::string text;
  for (int pieces = length(random); pieces > 0; --pieces) text += piece();
  return text;
}

// A handheld file with only CR LF line ends and no final Ctrl-Z comes back
// from the PC as it was.
TEST(TextConversionTest, HandheldFileFetchedThenSentIsItsBytes) {
  std::mt19937 random(41);
  std::uniform_int_distribution<int> byte(0x01, 0xFF);
  std::uniform_int_distribution<int> pick(0, 999);
  int converted = 0;
  for (int file = 0; file < 3000; ++file) {
    std::string handheld = Generated(random, [&]() -> std::string {
      int roll = pick(random);
      if (roll < 80) return "\r\n";
      if (roll < 81) return std::string(1, '\0');
      int ch = byte(random);
      return ch == '\r' || ch == '\n' ? "\x1A" : std::string(1, static_cast<char>(ch));
    });
    if (handheld.ends_with('\x1A')) handheld += 'z';
    if (HandheldTextToPc(handheld).found == TextFound::kConverted) ++converted;
    std::string pc = Fetched(handheld);
    std::string back;
    ASSERT_TRUE(Sent(pc, back)) << "file " << file;
    ASSERT_EQ(back, handheld) << "file " << file;
  }
  EXPECT_GT(converted, 1500);  // most are text: the property is about the conversion
}

// A PC file with only LF line ends, of characters code page 437 has, that
// does not end in U+001A comes back from the handheld as it was.
TEST(TextConversionTest, PcFileSentThenFetchedIsItsBytes) {
  std::mt19937 random(437);
  std::uniform_int_distribution<int> ascii(0x01, 0x7F);
  std::uniform_int_distribution<int> high(0x80, 0xFF);
  std::uniform_int_distribution<int> pick(0, 999);
  int converted = 0;
  for (int file = 0; file < 3000; ++file) {
    std::string pc = Generated(random, [&]() -> std::string {
      int roll = pick(random);
      if (roll < 80) return "\n";
      if (roll < 81) return std::string(1, '\0');
      if (roll < 500) return Utf8(platform::Cp437ToUnicode(static_cast<std::uint8_t>(high(random))));
      int ch = ascii(random);
      return ch == '\r' ? "\t" : std::string(1, static_cast<char>(ch));
    });
    if (pc.ends_with('\x1A')) pc += 'z';
    std::string handheld;
    if (PcTextToHandheld(pc, kNoLimit).found == TextFound::kConverted) ++converted;
    ASSERT_TRUE(Sent(pc, handheld)) << "file " << file;
    ASSERT_EQ(Fetched(handheld), pc) << "file " << file;
  }
  EXPECT_GT(converted, 1500);
}

TEST(TextConversionTest, CodePointNames) {
  EXPECT_EQ(CodePointName(U'€'), "U+20AC");
  EXPECT_EQ(CodePointName(U'é'), "U+00E9");
  EXPECT_EQ(CodePointName(U'😀'), "U+1F600");
}

}  // namespace
}  // namespace handheld
