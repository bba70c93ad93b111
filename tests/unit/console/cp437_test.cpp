/*
 * Checks how code page 437 bytes turn into Unicode glyphs, terminal line-drawing letters, plain
 * ASCII and the other letter case, and how glyphs turn back into bytes. Tables give chosen
 * examples, and loops over byte ranges check the rules that must hold throughout, such as the
 * round trip and the column width. The conversions are called directly, without a terminal. Only
 * the width test touches process-wide state, the locale, and it puts back what it found.
 */
#include "cp437.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <string>

namespace platform {
namespace {

TEST(Cp437, GlyphsOfTheCharactersTheProgramDraws) {
  struct Case {
    std::uint8_t ch;
    char32_t glyph;
  };
  // Control bytes have pictures too, such as 18h for the up arrow. 00h and FFh both look blank but
  // differ: FFh gives the no-break space, which lets it map back to its own byte.
  const Case cases[] = {
      {0xD5, U'╒'}, {0xB8, U'╕'}, {0xD4, U'╘'}, {0xBE, U'╛'}, {0xCD, U'═'}, {0xB3, U'│'},
      {0xFB, U'√'}, {0x18, U'↑'}, {0x19, U'↓'}, {0x01, U'☺'}, {0x03, U'♥'}, {0x1F, U'▼'},
      {0x7F, U'⌂'}, {0x82, U'é'}, {0xE1, U'ß'}, {0xB1, U'▒'}, {0xDB, U'█'}, {0xFE, U'■'},
      {0x00, U' '}, {0xFF, U'\u00A0'},
  };
  for (const Case& c : cases) EXPECT_EQ(Cp437ToUnicode(c.ch), c.glyph) << std::hex << int(c.ch);
}

TEST(Cp437, PrintableAsciiIsItself) {
  // Stops before 7Fh, whose glyph is the house and not itself.
  for (int ch = 0x20; ch <= 0x7E; ++ch) {
    EXPECT_EQ(Cp437ToUnicode(static_cast<std::uint8_t>(ch)), static_cast<char32_t>(ch));
    EXPECT_EQ(Cp437Ascii(static_cast<std::uint8_t>(ch)), static_cast<char>(ch));
  }
}

// Typed non-ASCII characters come back as the byte that shows them.
TEST(Cp437, UpperHalfGlyphsMapBackToTheirBytes) {
  // The round trip can hold only if no two bytes of the upper half share a glyph.
  for (int ch = 0x80; ch <= 0xFF; ++ch) {
    std::uint8_t back = 0;
    ASSERT_TRUE(UnicodeToCp437(Cp437ToUnicode(static_cast<std::uint8_t>(ch)), back)) << std::hex << ch;
    EXPECT_EQ(back, ch);
  }
  std::uint8_t byte = 0;
  EXPECT_FALSE(UnicodeToCp437(U'A', byte));
  EXPECT_FALSE(UnicodeToCp437(U'☺', byte));  // a picture of a control byte, not a typed character
  EXPECT_FALSE(UnicodeToCp437(U'中', byte));
}

// A cell that takes two columns (or none) would push the rest of its row out of place.
TEST(Cp437, EveryGlyphIsOneColumnWide) {
  // Copied into a string because a later setlocale call may overwrite the text behind the returned
  // pointer.
  std::string before = std::setlocale(LC_CTYPE, nullptr);
  // wcwidth goes by LC_CTYPE, and in the plain C locale it would not know most of these glyphs.
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
  for (int ch = 0; ch <= 0xFF; ++ch) {
    EXPECT_EQ(wcwidth(static_cast<wchar_t>(Cp437ToUnicode(static_cast<std::uint8_t>(ch)))), 1)
        << std::hex << ch;
  }
  std::setlocale(LC_CTYPE, before.c_str());
}

TEST(Cp437, LineCharactersUseTheTerminalsLineDrawingSet) {
  struct Case {
    std::uint8_t ch;
    char letter;
  };
  // Double and mixed lines share the letter of the single line: D5h, C9h and DAh all give 'l'. 0
  // means no line-drawing form. The ordinary character 'q' must give 0 even though 'q' is the
  // letter for a horizontal line.
  const Case cases[] = {
      {0xD5, 'l'}, {0xB8, 'k'}, {0xD4, 'm'}, {0xBE, 'j'}, {0xCD, 'q'}, {0xB3, 'x'}, {0xC4, 'q'},
      {0xBA, 'x'}, {0xC9, 'l'}, {0xBC, 'j'}, {0xC5, 'n'}, {0xCE, 'n'}, {0xC3, 't'}, {0xB4, 'u'},
      {0xC1, 'v'}, {0xC2, 'w'}, {0xDA, 'l'}, {0xD9, 'j'}, {0xB1, 'a'}, {0xDB, '0'},
      {0xDC, 0},   {0xAF, 0},   {0xE0, 0},   {0xFB, 0},   {0x18, 0},   {'q', 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Cp437LineDrawing(c.ch), c.letter) << std::hex << int(c.ch);
}

TEST(Cp437, AsciiFallBackKeepsShapesAndIsNeverBlankForAVisibleCharacter) {
  struct Case {
    std::uint8_t ch;
    char ascii;
  };
  const Case cases[] = {
      {0xD5, '+'}, {0xB8, '+'}, {0xD4, '+'}, {0xBE, '+'}, {0xCD, '='}, {0xB3, '|'}, {0xC4, '-'},
      {0xBA, '|'}, {0xFB, 'v'}, {0x18, '^'}, {0x19, 'v'}, {0x82, 'e'}, {0x9A, 'U'}, {0xDB, '#'},
  };
  for (const Case& c : cases) EXPECT_EQ(Cp437Ascii(c.ch), c.ascii) << std::hex << int(c.ch);

  for (int ch = 0; ch <= 0xFF; ++ch) {
    char ascii = Cp437Ascii(static_cast<std::uint8_t>(ch));
    // These are the three bytes whose glyph is blank; a space for any other byte would hide a
    // visible character.
    if (ch == 0x00 || ch == 0x20 || ch == 0xFF) {
      EXPECT_EQ(ascii, ' ') << std::hex << ch;
    } else {
      EXPECT_GT(ascii, ' ') << std::hex << ch;
      EXPECT_LE(ascii, '~') << std::hex << ch;
    }
  }
}

TEST(Cp437, CaseConversion) {
  struct CharCase {
    std::uint8_t from;
    // A letter whose accented capital is not in the code page falls back to the plain one: 83h
    // gives 'A', while 82h has its own capital 90h. 7Bh comes right after 'z' and must stay as it
    // is.
    std::uint8_t upper;
  } uppers[] = {
      {'a', 'A'},   {'z', 'Z'},   {'A', 'A'},   {'1', '1'},   {0x81, 0x9A}, {0x82, 0x90}, {0x84, 0x8E},
      {0x86, 0x8F}, {0x87, 0x80}, {0x91, 0x92}, {0x94, 0x99}, {0xA4, 0xA5}, {0x83, 'A'},  {0x85, 'A'},
      {0xA0, 'A'},  {0xA6, 'A'},  {0x88, 'E'},  {0x89, 'E'},  {0x8A, 'E'},  {0x8B, 'I'},  {0x8C, 'I'},
      {0x8D, 'I'},  {0xA1, 'I'},  {0x93, 'O'},  {0x95, 'O'},  {0xA2, 'O'},  {0xA7, 'O'},  {0x96, 'U'},
      {0x97, 'U'},  {0xA3, 'U'},  {0x98, 'Y'},  {0x9A, 0x9A}, {0xE1, 0xE1}, {0x7B, 0x7B},
  };
  for (const CharCase& c : uppers) EXPECT_EQ(Cp437Upper(c.from), c.upper) << int(c.from);

  // Lower case undoes exactly the 26 letters and the eight code page pairs.
  int changed = 0;
  for (int c = 0; c < 256; ++c) {
    std::uint8_t lower = Cp437Lower(static_cast<std::uint8_t>(c));
    if (lower == c) continue;
    ++changed;
    // Going back up must give the same byte, so no two capitals may share a lower-case form. The
    // reverse does not hold: 83h goes up to 'A', but 'A' comes down to 'a'.
    EXPECT_EQ(Cp437Upper(lower), c) << c;
  }
  EXPECT_EQ(changed, 26 + 8);
  EXPECT_EQ(Cp437Lower(0x80), 0x87);
  EXPECT_EQ(Cp437Lower(0xA5), 0xA4);
}

}  // namespace
}  // namespace platform
