// Host names in UTF-8 with their Latin letters made plain: the DOS names of
// a folder are judged and built from the result. The table is our own and
// fixed, never the locale's: a DOS name once stored on the handheld or in a
// backup must come out the same on every host and build.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "dos_internal.h"

namespace platform::dos {

namespace {

// U+00C0 to U+017F, in order: the plain letters of each code point; empty
// for the two signs among them (U+00D7, U+00F7), which stay as they are, to
// be dropped from an alias like any other character no DOS name can hold.
constexpr char32_t kTableStart = 0x00C0;
constexpr std::array<std::string_view, 0x0180 - kTableStart> kPlainLetters = {
    // U+00C0: À Á Â Ã Ä Å Æ Ç È É Ê Ë Ì Í Î Ï
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",
    // U+00D0: Ð Ñ Ò Ó Ô Õ Ö × Ø Ù Ú Û Ü Ý Þ ß
    "D", "N", "O", "O", "O", "O", "O", "", "O", "U", "U", "U", "U", "Y", "TH", "ss",
    // U+00E0: à á â ã ä å æ ç è é ê ë ì í î ï
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
    // U+00F0: ð ñ ò ó ô õ ö ÷ ø ù ú û ü ý þ ÿ
    "d", "n", "o", "o", "o", "o", "o", "", "o", "u", "u", "u", "u", "y", "th", "y",
    // U+0100: Ā ā Ă ă Ą ą Ć ć Ĉ ĉ Ċ ċ Č č Ď ď
    "A", "a", "A", "a", "A", "a", "C", "c", "C", "c", "C", "c", "C", "c", "D", "d",
    // U+0110: Đ đ Ē ē Ĕ ĕ Ė ė Ę ę Ě ě Ĝ ĝ Ğ ğ
    "D", "d", "E", "e", "E", "e", "E", "e", "E", "e", "E", "e", "G", "g", "G", "g",
    // U+0120: Ġ ġ Ģ ģ Ĥ ĥ Ħ ħ Ĩ ĩ Ī ī Ĭ ĭ Į į
    "G", "g", "G", "g", "H", "h", "H", "h", "I", "i", "I", "i", "I", "i", "I", "i",
    // U+0130: İ ı Ĳ ĳ Ĵ ĵ Ķ ķ ĸ Ĺ ĺ Ļ ļ Ľ ľ Ŀ
    "I", "i", "IJ", "ij", "J", "j", "K", "k", "k", "L", "l", "L", "l", "L", "l", "L",
    // U+0140: ŀ Ł ł Ń ń Ņ ņ Ň ň ŉ Ŋ ŋ Ō ō Ŏ ŏ
    "l", "L", "l", "N", "n", "N", "n", "N", "n", "n", "N", "n", "O", "o", "O", "o",
    // U+0150: Ő ő Œ œ Ŕ ŕ Ŗ ŗ Ř ř Ś ś Ŝ ŝ Ş ş
    "O", "o", "OE", "oe", "R", "r", "R", "r", "R", "r", "S", "s", "S", "s", "S", "s",
    // U+0160: Š š Ţ ţ Ť ť Ŧ ŧ Ũ ũ Ū ū Ŭ ŭ Ů ů
    "S", "s", "T", "t", "T", "t", "T", "t", "U", "u", "U", "u", "U", "u", "U", "u",
    // U+0170: Ű ű Ų ų Ŵ ŵ Ŷ ŷ Ÿ Ź ź Ż ż Ž ž ſ
    "U", "u", "U", "u", "W", "w", "Y", "y", "Y", "Z", "z", "Z", "z", "Z", "z", "s",
};

// The plain letters of a code point of the table or of the ordinal
// indicators ª and º; in_table false for every other code point.
std::string_view PlainLetters(char32_t code_point, bool& in_table) {
  in_table = true;
  if (code_point == 0x00AA) return "a";
  if (code_point == 0x00BA) return "o";
  if (code_point >= kTableStart && code_point < kTableStart + kPlainLetters.size()) {
    std::string_view letters = kPlainLetters[code_point - kTableStart];
    in_table = !letters.empty();
    return letters;
  }
  in_table = false;
  return {};
}

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

bool HasNonAscii(std::string_view host_name) {
  for (unsigned char c : host_name) {
    if (c >= 0x80) return true;
  }
  return false;
}

// Every code point of the table is two bytes long in UTF-8 (C2 AA to C5 BF);
// any other byte, a longer character or a broken sequence stays as it is.
std::string Transliterated(std::string_view host_name) {
  std::string out;
  out.reserve(host_name.size());
  for (std::size_t i = 0; i < host_name.size(); ++i) {
    const auto lead = static_cast<unsigned char>(host_name[i]);
    if (lead >= 0xC2 && lead <= 0xC5 && i + 1 < host_name.size() &&
        IsContinuation(static_cast<unsigned char>(host_name[i + 1]))) {
      const auto trail = static_cast<unsigned char>(host_name[i + 1]);
      const char32_t code_point = static_cast<char32_t>(((lead & 0x1F) << 6) | (trail & 0x3F));
      bool in_table = false;
      std::string_view letters = PlainLetters(code_point, in_table);
      if (in_table) {
        out += letters;
        ++i;
        continue;
      }
    }
    out += host_name[i];
  }
  return out;
}

std::uint32_t Fnv1a32(std::string_view bytes) {
  std::uint32_t hash = 2166136261u;
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 16777619u;
  }
  return hash;
}

}  // namespace platform::dos
