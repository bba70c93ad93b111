#pragma once
// A host folder for the DOS-layer tests: made under /tmp, filled by the
// test, removed with everything in it at the end.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/qdos-XXXXXX";
    const char* made = mkdtemp(pattern);
    path_ = made != nullptr ? made : "";
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  std::string File(const std::string& name, const std::string& content = "") const {
    std::string path = *this / name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  std::string Folder(const std::string& name) const {
    std::string path = *this / name;
    mkdir(path.c_str(), 0755);
    return path;
  }
  // The modification time of path set to a local date and time.
  static void SetLocalTime(const std::string& path, int year, int month, int day, int hour,
                           int minute, int second) {
    std::tm local {};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    SetTime(path, std::mktime(&local));
  }
  static void SetTime(const std::string& path, std::time_t when) {
    timeval times[2] = {{when, 0}, {when, 0}};
    utimes(path.c_str(), times);
  }

 private:
  std::string path_;
};

inline bool FailingCriticalErrorHook(int /*critical_error*/) { return true; }
