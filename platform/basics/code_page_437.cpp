/*
 * Translates text between code page 437 bytes and Unicode, one character at a time, from a single
 * constant table. Going to Unicode is a plain index by the byte; coming back is a binary search in
 * a second table, derived from the first at compile time, so a glyph changed in the first changes
 * both directions. The two directions are not exact inverses: the search covers only the upper
 * half, so the picture of byte 01h goes out as a glyph but comes back as '?'.
 */
#include "code_page_437.h"

#include <algorithm>
#include <array>
#include <utility>

#include "utf8.h"

namespace platform {

namespace {

// One row per high nibble. The 00h-1Fh and 7Fh pictures are what the PC's
// character generator draws for those bytes; FFh is the no-break blank.
constexpr std::array<char32_t, 256> kUnicode = {
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'⌂',
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0',
};

// The glyphs of 80h-FFh in the order of their code points, each with its
// byte: the table above read backwards, so that a text of many letters is
// not searched 128 glyphs a letter.
using GlyphByte = std::pair<char32_t, std::uint8_t>;
constexpr std::array<GlyphByte, 128> kHighGlyphsSorted = [] {
  std::array<GlyphByte, 128> sorted{};
  // The counter is an int because an 8-bit one would wrap from FFh to 0 and never end the loop.
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    sorted[byte - 0x80] = {kUnicode[byte], static_cast<std::uint8_t>(byte)};
  }
  // Pairs compare by code point first, the order that the binary search relies on: U+00A0 with
  // byte FFh comes first, then U+00A1 with ADh.
  std::sort(sorted.begin(), sorted.end());
  return sorted;
}();

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t ch) { return kUnicode[ch]; }

bool UnicodeToCp437(char32_t code_point, std::uint8_t& ch) {
  // Byte 0 in the key is below every stored byte, so the search cannot step past a pair with the
  // same code point; U+00E9 lands on the pair holding 82h.
  auto found = std::lower_bound(kHighGlyphsSorted.begin(), kHighGlyphsSorted.end(), GlyphByte{code_point, 0});
  // ch is left untouched when nothing matches.
  if (found == kHighGlyphsSorted.end() || found->first != code_point) return false;
  ch = found->second;
  return true;
}

std::string Cp437ToUtf8(std::string_view text) {
  std::string out;
  for (unsigned char ch : text) out += EncodeUtf8(Cp437ToUnicode(ch)).View();
  return out;
}

std::string Utf8ToCp437(std::string_view text) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    char32_t code_point = 0;
    // Stays '?' for a broken sequence, and for control characters and 7Fh, which neither branch
    // below takes.
    std::uint8_t ch = '?';
    // The loop has no step of its own: DecodeUtf8 has to move at forward, after a broken sequence
    // too, or the loop would not end.
    if (DecodeUtf8(text, at, code_point)) {
      if (code_point >= 0x20 && code_point < 0x7F) {
        ch = static_cast<std::uint8_t>(code_point);
      } else if (code_point >= 0x80 && !UnicodeToCp437(code_point, ch)) {
        ch = '?';
      }
    }
    out += static_cast<char>(ch);
  }
  return out;
}

}  // namespace platform
