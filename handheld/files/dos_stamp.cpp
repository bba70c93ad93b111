/*
 * Packs a host time into the DOS date and time words and unpacks them again, pulling values that
 * do not fit back into range.
 */
#include "dos_stamp.h"

#include <algorithm>

namespace handheld {

DosStamp StampOf(std::time_t when) {
  std::tm local {};
  if (localtime_r(&when, &local) == nullptr) return {0, (1 << 5) | 1};
  int year = local.tm_year + 1900;
  if (year < 1980) return {0, (1 << 5) | 1};
  if (year > 2107) return {(23 << 11) | (59 << 5) | 29, (127 << 9) | (12 << 5) | 31};
  DosStamp stamp;
  // 2024-03-15 13:45:31 gives date 22639 and time 28079; the odd second is lost, so it reads back
  // as 13:45:30.
  stamp.date = static_cast<std::uint16_t>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
  stamp.time = static_cast<std::uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
  return stamp;
}

struct timespec HostTimeOf(const DosStamp& stamp) {
  std::tm local {};
  local.tm_year = 80 + (stamp.date >> 9);
  // The bit fields can hold month 0 or 15 and hour 31, hence the clamps. mktime then carries a day
  // such as 31 February into March.
  local.tm_mon = std::clamp((stamp.date >> 5) & 0x0F, 1, 12) - 1;
  local.tm_mday = std::clamp(stamp.date & 0x1F, 1, 31);
  local.tm_hour = std::min(stamp.time >> 11, 23);
  local.tm_min = std::min((stamp.time >> 5) & 0x3F, 59);
  local.tm_sec = std::min((stamp.time & 0x1F) * 2, 58);
  // A negative value leaves it to mktime to work out daylight saving for that date.
  local.tm_isdst = -1;
  struct timespec host {};
  host.tv_sec = std::mktime(&local);
  if (host.tv_sec == -1) host.tv_sec = 0;
  return host;
}

}  // namespace handheld
