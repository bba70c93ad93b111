#include "listing_text.h"

#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstring>

#include "code_page_437.h"

namespace handheld {

bool IsUtf8Terminal(int fd) {
  if (!isatty(fd)) return false;
  // The user's locale, asked for once and put back: ft itself keeps the C
  // locale for everything else.
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  std::string kept = current != nullptr ? current : "C";
  bool utf8 = std::setlocale(LC_CTYPE, "") != nullptr && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  std::setlocale(LC_CTYPE, kept.c_str());
  return utf8;
}

std::string ShownName(std::string_view name, bool utf8_terminal) {
  if (!utf8_terminal) return std::string(name);
  std::string shown;
  for (char c : name) {
    if (static_cast<unsigned char>(c) < 0x80) {
      shown += c;
    } else {
      shown += platform::Cp437ToUtf8(std::string_view(&c, 1));
    }
  }
  return shown;
}

}  // namespace handheld
