/*
 * Finds and lists the regular files of one host folder by the DOS names that the folder mapping
 * gives them. The lookup and the listing both take their host names from that mapping and then ask
 * the host what each one is, so folders are left out. No state is kept between calls, so a changed
 * folder shows at the next one.
 */
#include "store.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include "dos.h"

namespace handheld {

namespace dos = platform::dos;

namespace {

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  // stat follows symbolic links, so a link to a regular file counts as one.
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

}  // namespace

std::string StoreFolder() {
  const char* store = std::getenv("FT_STORE");
  if (store != nullptr && *store != '\0') return store;
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : "") + "/.local/share/quorvel/handheld";
}

bool StoreResponds(const std::string& store) {
  struct stat info {};
  if (stat(store.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  std::vector<dos::NameEntry> entries;
  // Only whether the folder can be mapped counts here; the entries are dropped.
  return dos::MapFolder(store, entries);
}

bool FindStoredFile(const std::string& store, std::string_view dos_name, std::string& host_name) {
  std::string found;
  if (!dos::FindHostName(store, dos_name, found)) return false;
  if (!IsRegularFile(store + "/" + found)) return false;
  // Set after both checks, so a failed lookup leaves the caller's host_name as it was.
  host_name = found;
  return true;
}

std::string MaskNamePart(std::string_view mask) {
  // A drive or folder without a name after it ends in a separator: "C:\X\" leaves an empty name
  // and becomes "*.*".
  std::size_t cut = mask.find_last_of("\\:/");
  std::string_view name = cut == std::string_view::npos ? mask : mask.substr(cut + 1);
  return name.empty() ? std::string("*.*") : Upper(name);
}

std::vector<std::string> ListStoredFiles(const std::string& store, std::string_view mask) {
  std::string pattern = MaskNamePart(mask);
  std::vector<dos::NameEntry> entries;
  std::vector<std::string> names;
  if (!dos::MapFolder(store, entries)) return names;
  for (const dos::NameEntry& entry : entries) {
    if (entry.host_name.starts_with('.')) continue;
    if (!IsRegularFile(store + "/" + entry.host_name)) continue;
    if (dos::MatchesPattern(pattern, entry.dos_name)) names.push_back(entry.dos_name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace handheld
