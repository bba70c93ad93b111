// DOS paths through the drive table: a drive letter, then directories found
// by their DOS names (case-insensitively, through the folder's name mapping),
// down to the host folder or file they stand for.

#include <cerrno>
#include <string>
#include <string_view>

#include "dos_internal.h"

namespace platform::dos {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// A NUL would cut the host path short and name another file.
bool HasNul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

}  // namespace

void SplitDosPath(std::string_view dos_path, std::string_view& directory, std::string_view& name) {
  std::size_t cut = dos_path.find_last_of("\\/:");
  if (cut == std::string_view::npos) {
    directory = std::string_view();
    name = dos_path;
  } else {
    directory = dos_path.substr(0, cut + 1);
    name = dos_path.substr(cut + 1);
  }
}

int WalkDirectory(std::string_view dos_directory, DirectoryLocation& location) {
  if (HasNul(dos_directory)) return kPathNotFound;
  int drive_number = CurrentDriveNumber();
  std::string_view rest = dos_directory;
  if (rest.size() >= 2 && rest[1] == ':') {
    char letter = UpperAsciiChar(rest[0]);
    if (letter < 'A' || letter > 'Z') return kPathNotFound;
    drive_number = letter - 'A';
    rest.remove_prefix(2);
  }
  int error = CheckDrive(drive_number);
  if (error != 0) return error;
  const Drive& drive = *DriveAt(drive_number);

  std::vector<PathStep> steps;
  if (rest.empty() || !IsSeparator(rest[0])) steps = drive.current;
  std::string folder = HostFolderOf(drive, steps);
  std::string host_name;
  while (!rest.empty()) {
    std::size_t end = 0;
    while (end < rest.size() && !IsSeparator(rest[end])) ++end;
    std::string_view part = rest.substr(0, end);
    rest.remove_prefix(end < rest.size() ? end + 1 : end);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!steps.empty()) steps.pop_back();
      folder = HostFolderOf(drive, steps);
      continue;
    }
    std::vector<NameEntry> entries;
    errno = 0;
    if (!MapFolder(folder, entries)) return UnreadableFolderError(errno);
    const NameEntry* found = FindMappedName(entries, part);
    if (found == nullptr) return kPathNotFound;
    host_name = found->host_name;
    std::string child = HostChild(folder, host_name);
    struct stat info {};
    if (stat(child.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return kPathNotFound;
    steps.push_back(PathStep{UpperAscii(WithoutClosingDot(part)), host_name});
    folder = std::move(child);
  }
  location.drive = drive_number;
  location.steps = std::move(steps);
  location.host_folder = std::move(folder);
  return 0;
}

int ResolvePath(std::string_view dos_path, std::string& host_path) {
  if (HasNul(dos_path)) return kPathNotFound;
  std::string_view directory;
  std::string_view name;
  SplitDosPath(dos_path, directory, name);
  DirectoryLocation location;
  if (name == "." || name == "..") directory = dos_path;
  int error = WalkDirectory(directory, location);
  if (error != 0) return error;
  if (name.empty() || name == "." || name == "..") {
    host_path = location.host_folder;
    return 0;
  }
  std::string host_name;
  // A new file takes its DOS name: README. creates README.
  if (!FindHostName(location.host_folder, name, host_name)) host_name = UpperAscii(WithoutClosingDot(name));
  host_path = HostChild(location.host_folder, host_name);
  return 0;
}

}  // namespace platform::dos
