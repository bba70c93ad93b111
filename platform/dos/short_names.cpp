// Which host names are valid 8.3 DOS names, and the parts an alias is made of.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "dos_internal.h"

namespace platform::dos {

namespace {

constexpr std::size_t kBaseLength = 8;
constexpr std::size_t kExtensionLength = 3;

bool IsShortNameChar(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'()-@^_`{}~").find(static_cast<char>(c)) != std::string_view::npos;
}

bool IsShortNamePart(std::string_view part, std::size_t max_length) {
  if (part.empty() || part.size() > max_length) return false;
  for (unsigned char c : part) {
    if (!IsShortNameChar(c)) return false;
  }
  return true;
}

// The first max_length valid characters of text, upper-cased.
std::string ValidCharacters(std::string_view text, std::size_t max_length) {
  std::string out;
  for (unsigned char c : text) {
    if (out.size() == max_length) break;
    if (IsShortNameChar(c)) out += UpperAsciiChar(static_cast<char>(c));
  }
  return out;
}

bool HasLetterOrDigit(std::string_view text) {
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  }
  return false;
}

// Four hexadecimal digits that stand for a name of which nothing readable is
// left, the same on every host and build.
std::string HashedBase(std::string_view host_name) {
  char digits[5];
  std::snprintf(digits, sizeof digits, "%04X", static_cast<unsigned>(Fnv1a32(host_name) >> 16));
  return digits;
}

}  // namespace

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UpperAsciiChar(c);
  return out;
}

bool IsValidShortName(std::string_view host_name) {
  std::size_t dot = host_name.find('.');
  if (dot == std::string_view::npos) return IsShortNamePart(host_name, kBaseLength);
  return IsShortNamePart(host_name.substr(0, dot), kBaseLength) &&
         IsShortNamePart(host_name.substr(dot + 1), kExtensionLength);
}

// Leading dots are dropped; the base is what stands before the last dot (all
// of it without one), the extension the first three valid characters after it.
void AliasParts(std::string_view host_name, std::string& base, std::string& extension) {
  const std::string plain = Transliterated(host_name);
  std::string_view name = plain;
  std::size_t first = name.find_first_not_of('.');
  std::string_view rest = first == std::string_view::npos ? std::string_view() : name.substr(first);
  std::size_t dot = rest.rfind('.');
  if (dot == std::string_view::npos) {
    base = ValidCharacters(rest, kBaseLength);
    extension.clear();
  } else {
    base = ValidCharacters(rest.substr(0, dot), kBaseLength);
    extension = ValidCharacters(rest.substr(dot + 1), kExtensionLength);
  }
  if (!HasLetterOrDigit(base)) base = HashedBase(host_name);
}

std::string PlainShortName(std::string_view host_name) {
  if (IsValidShortName(host_name)) return UpperAscii(host_name);
  if (std::string plain = Transliterated(host_name); IsValidShortName(plain)) return UpperAscii(plain);
  std::string base;
  std::string extension;
  AliasParts(host_name, base, extension);
  return extension.empty() ? base : base + "." + extension;
}

}  // namespace platform::dos
