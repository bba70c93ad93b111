#pragma once
// A file's modification time as DOS packs it (local time, two-second steps,
// the years 1980 to 2107), both ways: the protocol carries a file's date and
// time in this form.

#include <cstdint>
#include <ctime>

namespace handheld {

struct DosStamp {
  std::uint16_t time = 0;  // hours << 11 | minutes << 5 | seconds / 2
  std::uint16_t date = 0;  // (year - 1980) << 9 | month << 5 | day
};

DosStamp StampOf(std::time_t when);
// The host time of a stamp; a stamp that is no date (month 0, say) is
// taken as 1980-01-01 00:00.
struct timespec HostTimeOf(const DosStamp& stamp);

}  // namespace handheld
