/*
 * Remembers host names that differ from their DOS names, in a map shared by the whole file. Names
 * are kept under a lower-case key, and a lookup by item number rebuilds that key from the entry
 * table. Clearing comes before a new listing, or old names could answer for new entries.
 */
#include "entry_host_names.h"

#include <string>
#include <unordered_map>

#include "code_page_437.h"
#include "entry_list.h"
#include "path_ops.h"

namespace picker {

namespace {

// Keyed by the record's name as shown, which is unique in one listing.
std::unordered_map<std::string, std::string> host_names;

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

std::string ShownName(std::string_view dos_name) {
  std::string name(dos_name);
  for (char& c : name) c = LowerAscii(c);
  return name;
}

}  // namespace

void ClearHostNames() { host_names.clear(); }

void KeepHostName(std::string_view dos_name, std::string_view host_name) {
  if (SameIgnoringAsciiCase(dos_name, host_name)) return;
  host_names.insert_or_assign(ShownName(dos_name), std::string(host_name));
}

std::string_view HostNameOf(std::uint16_t item) {
  // Items count from 1, so 0 is refused like a number past EntryCount.
  if (item < 1 || item > EntryCount) return {};
  auto found = host_names.find(ShownName(TrimTrailing(EntryTable[item].Name).View()));
  // The view points into the map and lasts only until that name is replaced or cleared.
  return found == host_names.end() ? std::string_view() : std::string_view(found->second);
}

platform::String EntryNote(std::uint16_t item) { return platform::Utf8ToCp437(HostNameOf(item)); }

}  // namespace picker
