// Attribute bytes and packed dates for host entries.

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <ctime>

#include "dos_internal.h"

namespace platform::dos {

// Read-only means the process cannot write the entry. The superuser can
// write nearly everything, so access() alone would make no file read-only
// for it; a mode without a single write bit is therefore read-only for
// every process, as the DOS read-only attribute is. OpenFile refuses such a
// file for writing and DeleteFile refuses to delete it.
bool IsReadOnly(const struct stat& info, const std::string& host_path) {
  if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
  return faccessat(AT_FDCWD, host_path.c_str(), W_OK, AT_EACCESS) != 0;
}

bool IsReadOnlyHostEntry(const std::string& host_path) {
  struct stat info {};
  return stat(host_path.c_str(), &info) == 0 && IsReadOnly(info, host_path);
}

std::uint8_t AttributesOf(const struct stat& info, std::string_view host_name,
                          const std::string& host_path) {
  std::uint8_t attr = 0;
  if (S_ISDIR(info.st_mode)) {
    attr |= kDirectory;
  } else if (S_ISREG(info.st_mode)) {
    attr |= kArchive;
  } else {
    attr |= kSystem;  // fifos, sockets and devices
  }
  if (host_name.starts_with('.')) attr |= kHidden;
  if (IsReadOnly(info, host_path)) attr |= kReadOnly;
  return attr;
}

std::uint32_t DosSize(const struct stat& info) {
  if (!S_ISREG(info.st_mode)) return 0;
  return info.st_size >= static_cast<off_t>(kSaturatedSize) ? kSaturatedSize
                                                            : static_cast<std::uint32_t>(info.st_size);
}

std::uint8_t KnownAttributes(const NameEntry& entry) {
  std::uint8_t known = entry.host_name.starts_with('.') ? kHidden : 0;
  switch (entry.type) {
    case DT_DIR:
      known |= kDirectory;
      break;
    case DT_FIFO:
    case DT_SOCK:
    case DT_CHR:
    case DT_BLK:
      known |= kSystem;
      break;
    default:
      break;
  }
  return known;
}

bool AttributesAllowed(std::uint8_t entry_attr, std::uint8_t search_attr) {
  constexpr std::uint8_t kFoundOnlyWithBit = kHidden | kSystem | kDirectory;
  return (entry_attr & kFoundOnlyWithBit & ~search_attr) == 0;
}

void PackDateTime(std::time_t when, std::uint16_t& date, std::uint16_t& time) {
  std::tm local {};
  if (localtime_r(&when, &local) == nullptr) {
    local = std::tm{};
    local.tm_year = 80;
    local.tm_mday = 1;
  }
  int year = local.tm_year + 1900;
  // A packed date holds the years 1980 to 2107.
  if (year < 1980) {
    local = std::tm{};
    year = 1980;
    local.tm_mday = 1;
  } else if (year > 2107) {
    year = 2107;
    local.tm_mon = 11;
    local.tm_mday = 31;
    local.tm_hour = 23;
    local.tm_min = 59;
    local.tm_sec = 58;
  }
  date = static_cast<std::uint16_t>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
  time = static_cast<std::uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
}

}  // namespace platform::dos
