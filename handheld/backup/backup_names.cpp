#include "backup_names.h"

#include <cstdint>

#include "code_page_437.h"
#include "dos.h"

namespace handheld::backup {

namespace {

bool PlainCharacter(unsigned char c, bool wildcards) {
  if (c < 0x20 || c == 0x7F) return false;
  if ((c == '*' || c == '?') && wildcards) return true;
  return std::string_view("/\\:*?\"<>|").find(static_cast<char>(c)) == std::string_view::npos;
}

bool Plain(std::string_view name, bool wildcards) {
  if (name == "." || name == "..") return false;
  std::size_t dot = name.find('.');
  std::string_view base = name.substr(0, dot);
  std::string_view extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || extension.size() > 3) return false;
  if (dot != std::string_view::npos && extension.empty()) return false;
  if (extension.find('.') != std::string_view::npos) return false;
  for (unsigned char c : name) {
    if (c != '.' && !PlainCharacter(c, wildcards)) return false;
  }
  return true;
}

// The next code point of UTF-8 text at i, moving i past it; false for a
// byte sequence that is no UTF-8 (overlong forms and surrogates included).
bool NextCodePoint(std::string_view text, std::size_t& i, char32_t& code_point) {
  unsigned char lead = static_cast<unsigned char>(text[i++]);
  if (lead < 0x80) {
    code_point = lead;
    return true;
  }
  int more = lead >= 0xF0 && lead <= 0xF4 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 && lead < 0xE0 ? 1 : -1;
  if (more < 0 || lead > 0xF4) return false;
  code_point = lead & (0x3F >> more);
  for (int k = 0; k < more; ++k) {
    if (i == text.size()) return false;
    unsigned char next = static_cast<unsigned char>(text[i++]);
    if ((next & 0xC0) != 0x80) return false;
    code_point = code_point << 6 | (next & 0x3F);
  }
  static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  return code_point >= kLeast[more] && code_point < 0x110000 && !(code_point >= 0xD800 && code_point < 0xE000);
}

}  // namespace

bool PlainDosName(std::string_view name) { return Plain(name, false); }

bool PlainDosMask(std::string_view mask) { return Plain(mask, true); }

std::string HexBytes(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char c : bytes) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 0x0F];
  }
  return hex;
}

std::string Utf8OfDos(std::string_view dos) { return platform::Cp437ToUtf8(dos); }

bool DosOfUtf8(std::string_view utf8, std::string& dos) {
  dos.clear();
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t code_point = 0;
    if (!NextCodePoint(utf8, i, code_point)) return false;
    if (code_point < 0x80) {
      dos += static_cast<char>(code_point);
      continue;
    }
    std::uint8_t byte = 0;
    if (!platform::UnicodeToCp437(code_point, byte)) return false;
    dos += static_cast<char>(byte);
  }
  return true;
}

std::string NameKey(std::string_view name) { return platform::dos::UpperAscii(name); }

}  // namespace handheld::backup
