// Reading an entry's attributes (service 43h): the directory on the way is
// walked, the entry itself looked at once, and a folder is never read to
// learn that it is one.

#include <cerrno>
#include <string>
#include <vector>

#include "dos_internal.h"

namespace platform::dos {

int GetAttributes(std::string_view name, std::uint8_t& attr) {
  std::string_view directory;
  std::string_view last;
  SplitDosPath(name, directory, last);
  last = WithoutClosingDot(last);
  if (last == "." || last == "..") {
    directory = name;
    last = std::string_view();
  }
  if (last.find_first_of("*?") != std::string_view::npos) return kFileNotFound;
  DirectoryLocation location;
  int error = WalkDirectory(directory, location);
  if (error != 0) return error;

  std::string path = location.host_folder;
  std::string host_name;
  if (!last.empty()) {
    std::vector<NameEntry> entries;
    errno = 0;
    if (!MapFolder(location.host_folder, entries)) return UnreadableFolderError(errno);
    const NameEntry* found = FindMappedName(entries, last);
    if (found == nullptr) return kFileNotFound;
    host_name = found->host_name;
    path = HostChild(location.host_folder, host_name);
  } else if (!location.steps.empty()) {
    host_name = location.steps.back().host_name;
  }
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return last.empty() ? kPathNotFound : kFileNotFound;
  attr = AttributesOf(info, host_name, path);
  return 0;
}

}  // namespace platform::dos
