// The drive table: letters over host folders, the current drive, and each
// drive's current directory. The host working directory follows the current
// drive's current directory, so that a child starts where the program stands.

#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "dos_internal.h"

namespace platform::dos {

namespace {

constexpr int kDriveC = 2;

std::array<DriveLetter, kDriveCount> drives;
int current_drive = kDriveC;

// A folder as the host's working directory would spell it, so that the
// longest-match test at start compares like with like.
std::string CanonicalFolder(const std::string& folder) {
  char resolved[PATH_MAX];
  if (realpath(folder.c_str(), resolved) != nullptr) return resolved;
  std::string trimmed = folder;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  return trimmed;
}

bool ParseTable(std::string_view table) {
  bool any = false;
  while (!table.empty()) {
    std::size_t end = table.find(';');
    std::string_view item = table.substr(0, end);
    table = end == std::string_view::npos ? std::string_view() : table.substr(end + 1);
    if (item.size() < 2 || item[1] != '=') continue;
    char letter = UpperAsciiChar(item[0]);
    if (letter < 'A' || letter > 'Z') continue;
    DriveLetter& entry = drives[letter - 'A'];
    entry.in_table = true;
    std::string folder(item.substr(2));
    entry.drive.folder = folder.empty() ? folder : CanonicalFolder(folder);
    any = true;
  }
  return any;
}

bool FolderHolds(const std::string& folder, const std::string& path) {
  if (folder == "/") return true;
  return path == folder || (path.size() > folder.size() && path.starts_with(folder) &&
                            path[folder.size()] == '/');
}

// The steps from a drive's root down to a host directory inside it, each
// under the DOS name its parent's mapping gives it.
std::vector<PathStep> StepsDownTo(const std::string& root, const std::string& path) {
  std::vector<PathStep> steps;
  std::string folder = root;
  std::size_t at = root == "/" ? 1 : root.size() + 1;
  while (at < path.size()) {
    std::size_t end = path.find('/', at);
    if (end == std::string::npos) end = path.size();
    std::string host_name = path.substr(at, end - at);
    at = end + 1;
    if (host_name.empty()) continue;
    PathStep step{PlainShortName(host_name), host_name};
    FindDosName(folder, host_name, step.dos_name);
    steps.push_back(step);
    folder = HostChild(folder, host_name);
  }
  return steps;
}

void FollowHostDirectory() {
  const DriveLetter& entry = drives[current_drive];
  if (entry.drive.folder.empty()) return;
  // The drive's folder may have gone; the services answer for it on their own.
  if (chdir(HostFolderOf(entry.drive, entry.current).c_str()) != 0) return;
}

}  // namespace

void InitDrives() {
  const char* table = std::getenv("QUORVEL_DRIVES");
  InitDrives(table != nullptr ? table : "");
}

void InitDrives(std::string_view table) {
  drives = {};
  if (!ParseTable(table)) ParseTable("C=/");

  char cwd[PATH_MAX];
  std::string here = getcwd(cwd, sizeof cwd) != nullptr ? cwd : "";
  int best = -1;
  for (int d = 0; d < kDriveCount; ++d) {
    const std::string& folder = drives[d].drive.folder;
    if (folder.empty() || here.empty() || !FolderHolds(folder, here)) continue;
    if (best < 0 || folder.size() > drives[best].drive.folder.size()) best = d;
  }
  if (best >= 0) {
    current_drive = best;
    drives[best].current = StepsDownTo(drives[best].drive.folder, here);
    return;
  }
  // The working directory lies outside every drive: start in the root of C:,
  // or of the first drive with a folder, and take the host there too.
  current_drive = -1;
  if (drives[kDriveC].in_table && !drives[kDriveC].drive.folder.empty()) current_drive = kDriveC;
  for (int d = 0; d < kDriveCount && current_drive < 0; ++d) {
    if (!drives[d].drive.folder.empty()) current_drive = d;
  }
  for (int d = 0; d < kDriveCount && current_drive < 0; ++d) {
    if (drives[d].in_table) current_drive = d;
  }
  FollowHostDirectory();
}

DriveLetter* DriveAt(int drive) {
  if (drive < 0 || drive >= kDriveCount || !drives[drive].in_table) return nullptr;
  return &drives[drive];
}

int CurrentDriveNumber() { return current_drive; }

int CheckDrive(int drive) {
  const DriveLetter* found = DriveAt(drive);
  if (found == nullptr) return kPathNotFound;
  if (found->drive.folder.empty()) return CriticalError(kCriticalDriveNotReady);
  return 0;
}

std::string HostChild(const std::string& folder, std::string_view name) {
  std::string path = folder;
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

std::string HostFolderOf(const Drive& drive, const std::vector<PathStep>& steps) {
  std::string path = drive.folder;
  for (const PathStep& step : steps) path = HostChild(path, step.host_name);
  return path;
}

int GetCurrentDrive() { return current_drive; }

// Selecting a drive touches no disk, so a drive without one can be made current.
int SelectDisk(int drive) {
  if (DriveAt(drive) != nullptr) {
    current_drive = drive;
    FollowHostDirectory();
  }
  return kDriveCount;
}

int ChangeDirectory(std::string_view path) {
  if (path.empty()) return kPathNotFound;
  DirectoryLocation location;
  int error = WalkDirectory(path, location);
  if (error != 0) return error;
  struct stat info {};
  if (stat(location.host_folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    return kPathNotFound;
  }
  if (location.drive == current_drive && chdir(location.host_folder.c_str()) != 0) {
    return DosErrorFromErrno(errno, kPathNotFound);
  }
  drives[location.drive].current = location.steps;
  return 0;
}

SavedDirectories SaveDirectories() {
  SavedDirectories saved;
  saved.drive = current_drive;
  saved.current.reserve(kDriveCount);
  for (const DriveLetter& entry : drives) saved.current.push_back(entry.current);
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd) != nullptr) saved.host_directory = cwd;
  return saved;
}

void RestoreDirectories(const SavedDirectories& saved) {
  if (saved.current.size() != static_cast<std::size_t>(kDriveCount)) return;
  current_drive = saved.drive;
  for (int d = 0; d < kDriveCount; ++d) drives[d].current = saved.current[d];
  if (!saved.host_directory.empty() && chdir(saved.host_directory.c_str()) == 0) return;
  if (current_drive >= 0) FollowHostDirectory();
}

int GetCurrentDirectory(int drive, std::string& directory) {
  int number = drive == 0 ? current_drive : drive - 1;
  if (DriveAt(number) == nullptr) return kInvalidDrive;
  int error = CheckDrive(number);
  if (error != 0) return error;
  directory.clear();
  for (const PathStep& step : drives[number].current) {
    if (!directory.empty()) directory += '\\';
    directory += step.dos_name;
  }
  return 0;
}

}  // namespace platform::dos
