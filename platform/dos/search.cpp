// Directory search (find first, find next). A search reads the folder's
// names once, keeps those whose DOS name matches the pattern and whose kind
// (known from the name and the host's d_type) the search attribute allows,
// and looks further (stat) only at each entry it reports.

#include <cerrno>
#include <cstdint>
#include <string>

#include "dos_internal.h"

namespace platform::dos {

namespace {

std::string LastComponent(const std::string& folder) {
  std::size_t cut = folder.find_last_of('/');
  return cut == std::string::npos ? folder : folder.substr(cut + 1);
}

std::string ParentFolder(const std::string& folder) {
  std::size_t cut = folder.find_last_of('/');
  if (cut == std::string::npos || cut == 0) return "/";
  return folder.substr(0, cut);
}

void Report(SearchRecord& record, const struct stat& info, std::uint8_t attr, std::string name) {
  record.attr = attr;
  record.size = DosSize(info);
  PackDateTime(info.st_mtime, record.date, record.time);
  record.name = std::move(name);
}

bool ReportLabel(SearchRecord& record) {
  std::string label = PlainShortName(LastComponent(record.host_folder));
  struct stat info {};
  if (label.empty() || !MatchesPattern(record.pattern, label)) return false;
  if (stat(record.host_folder.c_str(), &info) != 0) return false;
  Report(record, info, kVolumeLabel, label);
  record.size = 0;
  return true;
}

// "." is the folder itself and ".." its parent, both plain directories.
bool ReportDot(SearchRecord& record, const std::string& dot) {
  if (!MatchesPattern(record.pattern, dot)) return false;
  std::string folder = dot == "." ? record.host_folder : ParentFolder(record.host_folder);
  struct stat info {};
  if (stat(folder.c_str(), &info) != 0) return false;
  Report(record, info, AttributesOf(info, "", folder), dot);
  return true;
}

}  // namespace

int FindFirst(std::string_view mask, std::uint8_t attr, SearchRecord& record) {
  record = SearchRecord{};
  std::string_view directory;
  std::string_view pattern;
  SplitDosPath(mask, directory, pattern);
  pattern = WithoutClosingDot(pattern);  // A.B. is A.B; README. and *. lose nothing
  DirectoryLocation location;
  int error = WalkDirectory(directory, location);
  if (error != 0) return error;
  errno = 0;
  if (!MapFolder(location.host_folder, record.pending)) return UnreadableFolderError(errno);

  record.host_folder = location.host_folder;
  record.search_attr = attr;
  record.pattern.assign(pattern);
  const bool root = location.steps.empty();
  record.label_pending = root && (attr & kVolumeLabel) != 0;
  record.dots_left = !root && (attr & kDirectory) != 0 ? 2 : 0;

  const NameFields fields = SplitIntoFields(pattern);
  std::erase_if(record.pending, [&fields, attr](const NameEntry& entry) {
    return !AttributesAllowed(KnownAttributes(entry), attr) ||
           !FieldsMatch(fields, SplitIntoFields(entry.dos_name));
  });
  return FindNext(record);
}

int FindNext(SearchRecord& record) {
  if (record.label_pending) {
    record.label_pending = false;
    if (ReportLabel(record)) return 0;
  }
  while (record.dots_left > 0) {
    std::string dot = record.dots_left == 2 ? "." : "..";
    --record.dots_left;
    if (ReportDot(record, dot)) return 0;
  }
  while (record.next < record.pending.size()) {
    NameEntry& entry = record.pending[record.next++];
    std::string path = HostChild(record.host_folder, entry.host_name);
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) continue;  // a broken link, or gone meanwhile
    std::uint8_t attr = AttributesOf(info, entry.host_name, path);
    if (!AttributesAllowed(attr, record.search_attr)) continue;
    Report(record, info, attr, std::move(entry.dos_name));
    return 0;
  }
  std::vector<NameEntry>().swap(record.pending);
  record.next = 0;
  return kNoMoreFiles;
}

}  // namespace platform::dos
