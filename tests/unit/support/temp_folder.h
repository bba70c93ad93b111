#pragma once
// A temporary folder for one test, under the system's temporary folder,
// removed with everything in it when the object goes: the one helper for
// the unit and the end-to-end tests.

#include <stdlib.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace test_support {

// A folder in memory (/dev/shm) where the host has one, else the system's
// temporary folder: for a test that writes tens of mebibytes and syncs
// them, whose time a disk busy with the other tests would make.
inline std::filesystem::path MemoryBackedBase() {
  std::error_code ec;
  if (std::filesystem::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK | X_OK) == 0) return "/dev/shm";
  return {};
}

class TempFolder {
 public:
  // base: where the folder is made (empty: the system's temporary folder).
  explicit TempFolder(std::filesystem::path base = {}) {
    std::error_code ec;
    if (base.empty()) base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    // A valid 8.3 name, so that its DOS name is itself in upper case: an
    // alias such as QUORVE~3 would change as other tests make and remove
    // their folders beside it, and a DOS path taken from it would lead
    // elsewhere a moment later.
    std::string pattern = (base / "qvXXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
    root_ = std::filesystem::canonical(pattern).string();
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder, an absolute host path without a trailing slash.
  const std::string& Root() const { return root_; }
  // The host path of a path relative to the folder.
  std::string Path(std::string_view relative) const {
    if (relative.empty()) return root_;
    return root_ + "/" + std::string(relative);
  }
  // Makes a folder (and the folders on the way); returns its host path.
  std::string AddFolder(std::string_view relative) const {
    std::string path = Path(relative);
    std::filesystem::create_directories(path);
    return path;
  }
  // Writes a file (making the folders on the way); returns its host path.
  std::string AddFile(std::string_view relative, std::string_view content = "") const {
    std::string path = Path(relative);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
    return path;
  }
  // A shell script that may be run.
  std::string AddScript(std::string_view relative, std::string_view body) const {
    std::string path = AddFile(relative, "#!/bin/sh\n" + std::string(body) + "\n");
    chmod(path.c_str(), 0755);
    return path;
  }
  // The whole content of a file in the folder; empty when it cannot be read.
  std::string ReadFile(std::string_view relative) const {
    std::ifstream in(Path(relative), std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
  }
  bool Exists(std::string_view relative) const {
    std::error_code ec;
    return std::filesystem::exists(Path(relative), ec);
  }

 private:
  std::string root_;
};

// The modification time of path set to when.
inline void SetTime(const std::string& path, std::time_t when) {
  timeval times[2] = {{when, 0}, {when, 0}};
  utimes(path.c_str(), times);
}
// The modification time of path set to a local date and time.
inline void SetLocalTime(const std::string& path, int year, int month, int day, int hour, int minute,
                         int second) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  local.tm_isdst = -1;
  SetTime(path, std::mktime(&local));
}

}  // namespace test_support
