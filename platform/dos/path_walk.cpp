// DOS paths down a drive, on their own or through the drive table's
// letters: directories found by their DOS names (case-insensitively,
// through the folder's name mapping), down to the host folder or file they
// stand for.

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

DriveDirectory RootOf(const Drive& drive) { return {{}, drive.folder}; }

// Walks on from wherever directory already stands. A leading separator is just an empty part here,
// so the caller chooses between root and current directory. On an error directory may be left part
// of the way down.
int WalkDrive(const Drive& drive, std::string_view dos_directory, DriveDirectory& directory) {
  if (drive.folder.empty()) return CriticalError(kCriticalDriveNotReady);
  if (HasNul(dos_directory)) return kPathNotFound;
  std::string_view rest = dos_directory;
  while (!rest.empty()) {
    std::size_t end = 0;
    while (end < rest.size() && !IsSeparator(rest[end])) ++end;
    std::string_view part = rest.substr(0, end);
    // Removes the separator along with the part; a doubled or closing one then yields an empty
    // part, which is skipped.
    rest.remove_prefix(end < rest.size() ? end + 1 : end);
    if (part.empty()) continue;
    if (part == "." || part == "..") {
      // Nothing leads out of a confined drive, not even up to its root.
      if (drive.confined) return kPathNotFound;
      // At the root there is no step to drop, so ".." stays there instead of climbing above the
      // drive's folder.
      if (part == ".." && !directory.steps.empty()) {
        directory.steps.pop_back();
        directory.host_folder = HostFolderOf(drive, directory.steps);
      }
      continue;
    }
    std::vector<NameEntry> entries;
    // MapFolder also fails on an empty folder name without setting errno, and a stale value would
    // then pick the error.
    errno = 0;
    if (!MapFolder(directory.host_folder, entries)) return UnreadableFolderError(errno);
    const NameEntry* found = FindMappedName(entries, part);
    if (found == nullptr) return kPathNotFound;
    std::string child = HostChild(directory.host_folder, found->host_name);
    struct stat info {};
    // On a confined drive lstat sees a symbolic link as a link, so S_ISDIR refuses it; other
    // drives follow links to directories.
    int got = drive.confined ? lstat(child.c_str(), &info) : stat(child.c_str(), &info);
    if (got != 0 || !S_ISDIR(info.st_mode)) return kPathNotFound;
    directory.steps.push_back(PathStep{UpperAscii(WithoutClosingDot(part)), found->host_name});
    directory.host_folder = std::move(child);
  }
  return 0;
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
  // Must come before DriveAt, whose result is dereferenced unchecked.
  int error = CheckDrive(drive_number);
  if (error != 0) return error;
  const DriveLetter& entry = *DriveAt(drive_number);

  DriveDirectory directory;
  // Without a leading separator the walk starts at that drive's own current directory: with \WORK
  // current on C, C:SUB means \WORK\SUB, but C:\SUB starts at the root.
  if (rest.empty() || !IsSeparator(rest[0])) directory.steps = entry.current;
  directory.host_folder = HostFolderOf(entry.drive, directory.steps);
  error = WalkDrive(entry.drive, rest, directory);
  if (error != 0) return error;
  // Set only after the whole walk succeeded, so a failure leaves the caller's location as it was.
  location.drive = drive_number;
  location.steps = std::move(directory.steps);
  location.host_folder = std::move(directory.host_folder);
  return 0;
}

// Success does not mean the file exists: only the directory must. An empty dos_name marks a last
// name not found in the mapping, or a path that names a directory by its ending.
int ResolvePath(std::string_view dos_path, std::string& host_path, std::string& dos_name) {
  dos_name.clear();
  if (HasNul(dos_path)) return kPathNotFound;
  std::string_view directory;
  std::string_view name;
  SplitDosPath(dos_path, directory, name);
  DirectoryLocation location;
  // A folder's mapping leaves out the dot names, so the whole path is walked as a directory
  // instead.
  if (name == "." || name == "..") directory = dos_path;
  int error = WalkDirectory(directory, location);
  if (error != 0) return error;
  if (name.empty() || name == "." || name == "..") {
    host_path = location.host_folder;
    return 0;
  }
  std::vector<NameEntry> entries;
  const NameEntry* found = MapFolder(location.host_folder, entries) ? FindMappedName(entries, name) : nullptr;
  if (found != nullptr) {
    host_path = HostChild(location.host_folder, found->host_name);
    dos_name = found->dos_name;
  } else {
    // A new file takes its DOS name: README. creates README.
    host_path = HostChild(location.host_folder, UpperAscii(WithoutClosingDot(name)));
  }
  return 0;
}

int ResolvePath(std::string_view dos_path, std::string& host_path) {
  std::string dos_name;
  return ResolvePath(dos_path, host_path, dos_name);
}

}  // namespace platform::dos
