// The DOS wildcard rule: a pattern and a name are each laid out as an 8
// character name field and a 3 character extension field, padded with
// blanks; '*' fills the rest of its field with '?', and '?' matches any
// character, the padding included. So TEST matches "*.*" and TEST.EXE does
// not match "*".

#include <string_view>

#include "dos_internal.h"

namespace platform::dos {

namespace {

void FillField(std::string_view part, char* field, std::size_t width) {
  std::size_t at = 0;
  for (char c : part) {
    if (at == width) break;
    if (c == '*') {
      while (at < width) field[at++] = '?';
      break;
    }
    field[at++] = UpperAsciiChar(c);
  }
}

}  // namespace

NameFields SplitIntoFields(std::string_view name) {
  NameFields fields;
  fields.fill(' ');
  // The directory's own entries are names of their own, without an extension.
  if (name == "." || name == "..") {
    FillField(name, fields.data(), 8);
    return fields;
  }
  std::size_t dot = name.find('.');
  FillField(name.substr(0, dot), fields.data(), 8);
  if (dot != std::string_view::npos) FillField(name.substr(dot + 1), fields.data() + 8, 3);
  return fields;
}

bool FieldsMatch(const NameFields& pattern, const NameFields& name) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '?' && pattern[i] != name[i]) return false;
  }
  return true;
}

bool MatchesPattern(std::string_view pattern, std::string_view dos_name) {
  return FieldsMatch(SplitIntoFields(pattern), SplitIntoFields(dos_name));
}

}  // namespace platform::dos
