/*
 * Tests names from the handheld and turns them into forms the PC can hold. PlainDosName and
 * PlainDosMask share one test that differs only in the wildcards, while Utf8OfDos and DosOfUtf8
 * carry a name to the PC's characters and back.
 */
#include "backup_names.h"

#include <cstdint>

#include "code_page_437.h"
#include "dos.h"
#include "utf8.h"

namespace handheld::backup {

namespace {

// c is unsigned so that bytes 80h-FFh do not count as negative and fall under the test for control
// characters.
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
  // The size test alone would pass "A.B.C", whose extension "B.C" is three characters long.
  if (extension.find('.') != std::string_view::npos) return false;
  for (unsigned char c : name) {
    if (c != '.' && !PlainCharacter(c, wildcards)) return false;
  }
  return true;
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
    // DecodeUtf8 moves i on; the loop has no step of its own. On failure dos keeps what was
    // converted so far.
    if (!platform::DecodeUtf8(utf8, i, code_point)) return false;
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
