/*
 * Splits and vets handheld names by tests that build on each other: a listable name must first be
 * fetchable, and a fetchable one must split without a '/' and leave a usable last part.
 */
#include "handheld_names.h"

#include "dos.h"

namespace handheld {

namespace dos = platform::dos;

bool SplitHandheldName(std::string_view name, std::string_view& folder, std::string_view& last) {
  if (name.find('/') != std::string_view::npos) {
    folder = {};
    last = name;
    return false;
  }
  dos::SplitDosPath(name, folder, last);
  return true;
}

std::string LocalName(std::string_view name) {
  std::string_view folder, last;
  // The result can be ignored: a name with '/' comes back whole in last, and refusing it is left
  // to FetchableName.
  SplitHandheldName(name, folder, last);
  return dos::UpperAscii(dos::WithoutClosingDot(last));
}

bool FetchableName(std::string_view name) {
  std::string_view folder, last;
  if (!SplitHandheldName(name, folder, last)) return false;
  for (char c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  }
  std::string local = LocalName(name);
  return !local.empty() && local != "." && local != "..";
}

bool PatternOrList(std::string_view name) {
  if (name.find_first_of("*?") != std::string_view::npos) return true;
  std::size_t first = name.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  // Outer blanks are cut first: " A B " leaves "A B", a list; " AB " leaves "AB", none.
  std::string_view inner = name.substr(first, name.find_last_not_of(' ') - first + 1);
  return inner.find(' ') != std::string_view::npos;
}

bool ListableName(std::string_view name) {
  return name.find_first_of("\\:") == std::string_view::npos && !PatternOrList(name) && FetchableName(name);
}

}  // namespace handheld
