// A folder's listing for a file picker, from one reading of the folder. The
// names and the types that the host's directory read gives are enough to
// pick out the subdirectories and the matching files; stat runs only for
// the entries that may be directories (links, and types the host did not
// tell) and for those listed, so that a folder of 200,000 files costs its
// reading and at most a table's worth of looks.

#include <dirent.h>

#include <cerrno>
#include <string>
#include <vector>

#include "dos_internal.h"

namespace platform::dos {

namespace {

// The entry at path with its stat; false when it is gone or a broken link.
bool Look(const std::string& path, struct stat& info) { return stat(path.c_str(), &info) == 0; }

void Add(std::vector<FoundEntry>& found, const struct stat& info, std::uint8_t attr, std::string name,
         std::string host_name) {
  FoundEntry& entry = found.emplace_back();
  entry.attr = attr;
  entry.size = DosSize(info);
  PackDateTime(info.st_mtime, entry.date, entry.time);
  entry.name = std::move(name);
  entry.host_name = std::move(host_name);
}

// "..": the folder above, a plain directory.
void AddParent(const DirectoryLocation& location, std::vector<FoundEntry>& found) {
  const std::string& folder = location.host_folder;
  const std::string& last = location.steps.back().host_name;
  std::string parent = folder.substr(0, folder.size() - last.size());
  if (parent.size() > 1 && parent.back() == '/') parent.pop_back();
  struct stat info {};
  if (Look(parent, info)) Add(found, info, AttributesOf(info, "", parent), "..", "..");
}

// The subdirectories in folder order. An entry that stat shows to be no
// directory keeps what it is in its type, so the files' pass need not ask.
void AddDirectories(const std::string& folder, std::vector<NameEntry>& entries, std::uint8_t attr,
                    std::size_t limit, std::vector<FoundEntry>& found, std::size_t& beyond) {
  for (NameEntry& entry : entries) {
    if (entry.dos_name.empty()) continue;
    if (entry.type != DT_DIR && entry.type != DT_LNK && entry.type != DT_UNKNOWN) continue;
    if (!AttributesAllowed(KnownAttributes(entry), attr)) continue;  // hidden ones need 02h
    if (found.size() >= limit) {
      if (entry.type == DT_DIR) ++beyond;
      continue;
    }
    std::string path = HostChild(folder, entry.host_name);
    struct stat info {};
    if (!Look(path, info)) continue;
    if (!S_ISDIR(info.st_mode)) {
      entry.type = static_cast<unsigned char>(IFTODT(info.st_mode));
      continue;
    }
    entry.type = DT_DIR;
    std::uint8_t found_attr = AttributesOf(info, entry.host_name, path);
    if (AttributesAllowed(found_attr, attr)) {
      Add(found, info, found_attr, std::move(entry.dos_name), entry.host_name);
    }
  }
}

void AddFiles(const std::string& folder, std::vector<NameEntry>& entries, std::string_view pattern,
              std::uint8_t attr, std::size_t limit, std::vector<FoundEntry>& found, std::size_t& beyond) {
  const std::uint8_t files_only = attr & ~kDirectory;
  const NameFields fields = SplitIntoFields(pattern);
  for (NameEntry& entry : entries) {
    if (entry.dos_name.empty() || entry.type == DT_DIR) continue;
    if (!AttributesAllowed(KnownAttributes(entry), files_only)) continue;
    if (!FieldsMatch(fields, SplitIntoFields(entry.dos_name))) continue;
    if (found.size() >= limit) {
      ++beyond;
      continue;
    }
    std::string path = HostChild(folder, entry.host_name);
    struct stat info {};
    if (!Look(path, info) || S_ISDIR(info.st_mode)) continue;
    std::uint8_t found_attr = AttributesOf(info, entry.host_name, path);
    if (AttributesAllowed(found_attr, files_only)) {
      Add(found, info, found_attr, std::move(entry.dos_name), entry.host_name);
    }
  }
}

}  // namespace

int ListFolder(std::string_view mask, std::uint8_t attr, std::size_t limit, std::vector<FoundEntry>& found) {
  std::size_t all = 0;
  return ListFolder(mask, attr, limit, found, all);
}

int ListFolder(std::string_view mask, std::uint8_t attr, std::size_t limit, std::vector<FoundEntry>& found,
               std::size_t& all) {
  found.clear();
  all = 0;
  std::string_view directory;
  std::string_view pattern;
  SplitDosPath(mask, directory, pattern);
  pattern = WithoutClosingDot(pattern);
  DirectoryLocation location;
  int error = WalkDirectory(directory, location);
  if (error != 0) return error;
  std::vector<NameEntry> entries;
  errno = 0;
  if (!MapFolder(location.host_folder, entries)) return UnreadableFolderError(errno);
  if (limit == 0) return 0;

  std::size_t beyond = 0;
  if ((attr & kDirectory) != 0) {
    if (!location.steps.empty()) AddParent(location, found);
    AddDirectories(location.host_folder, entries, attr, limit, found, beyond);
  }
  AddFiles(location.host_folder, entries, pattern, attr, limit, found, beyond);
  all = found.size() + beyond;
  return 0;
}

}  // namespace platform::dos
