// The entries of a drive's directories by their DOS names: finding one,
// matching a wildcard pattern, opening a file. A confined drive shows no
// symbolic link, so that nothing in it leads outside its folder.

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "dos_internal.h"

namespace platform::dos {

namespace {

bool IsLink(const std::string& host_path) {
  struct stat info {};
  return lstat(host_path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

}  // namespace

int FindOnDrive(const Drive& drive, const DriveDirectory& directory, std::string_view dos_name,
                std::string& host_name) {
  std::vector<NameEntry> entries;
  errno = 0;
  if (!MapFolder(directory.host_folder, entries)) return UnreadableFolderError(errno);
  const NameEntry* found = FindMappedName(entries, dos_name);
  if (found == nullptr) return kFileNotFound;
  if (drive.confined && IsLink(HostChild(directory.host_folder, found->host_name))) return kFileNotFound;
  host_name = found->host_name;
  return 0;
}

int MatchOnDrive(const Drive& drive, const DriveDirectory& directory, std::string_view pattern,
                 std::vector<NameEntry>& entries) {
  errno = 0;
  if (!MapFolder(directory.host_folder, entries)) return UnreadableFolderError(errno);
  const NameFields fields = SplitIntoFields(pattern);
  std::erase_if(entries, [&](const NameEntry& entry) {
    if (entry.dos_name.empty() || !FieldsMatch(fields, SplitIntoFields(entry.dos_name))) return true;
    if (!drive.confined || (entry.type != DT_LNK && entry.type != DT_UNKNOWN)) return false;
    return IsLink(HostChild(directory.host_folder, entry.host_name));
  });
  return 0;
}

int OpenOnDrive(const Drive& drive, const std::string& host_path, int& fd) {
  int flags = O_RDONLY | O_CLOEXEC | (drive.confined ? O_NOFOLLOW : 0);
  fd = open(host_path.c_str(), flags);
  if (fd >= 0) return 0;
  // A link that O_NOFOLLOW refuses is no file of a confined drive.
  if (errno == ELOOP && drive.confined) return kFileNotFound;
  return DosErrorFromErrno(errno, kFileNotFound);
}

}  // namespace platform::dos
