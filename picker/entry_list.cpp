// Gathering directory entries into the table, and their display text.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "entry_list.h"
#include "entry_host_names.h"
#include "path_ops.h"
#include "pictures.h"
#include "dos.h"
#include "pick_list.h"

namespace picker {

namespace dos = platform::dos;

namespace {

constexpr std::size_t kLongestMask = 79;
constexpr int kSizeStart = 2;  // positions counted from 1 within Details
constexpr int kSizeWidth = 8;
constexpr int kDateStart = 12;
constexpr int kTimeStart = 22;
constexpr int kDetailsWidth = 28;

// Writes text into details from position on; what would fall beyond the
// details' length (never more than their capacity) is left out.
void Put(platform::ShortString<28>& details, int position, std::string_view text) {
  if (position < 1) return;
  const std::size_t start = static_cast<std::size_t>(position - 1);
  const std::size_t end = std::min(details.Length(), platform::ShortString<28>::kMaxLength);
  for (std::size_t at = start, i = 0; i < text.size() && at < end; ++at, ++i) details[at] = text[i];
}

std::uint64_t DivideRoundingUp(std::uint64_t value, std::uint64_t unit) { return (value + unit - 1) / unit; }

// The size in bytes while it fits in 8 positions, else in whole KiB with a
// K, else in MiB with an M, rounded up so that no size is shown smaller than
// it is; a size that DOS saturated at FFFFFFFFh is at least that big, and
// shows in whole MiB with a '+'. Right-aligned in 8 positions.
std::string SizeField(std::uint32_t size) {
  constexpr std::uint64_t kKiB = 1024;
  constexpr std::uint64_t kMiB = 1024 * 1024;
  std::string text;
  if (size == dos::kSaturatedSize) {
    text = std::to_string(size / kMiB) + "M+";
  } else if (std::string digits = std::to_string(size); digits.size() <= kSizeWidth) {
    text = digits;
  } else if (std::string kib = std::to_string(DivideRoundingUp(size, kKiB)); kib.size() < kSizeWidth) {
    text = kib + "K";
  } else {
    text = std::to_string(DivideRoundingUp(size, kMiB)) + "M";
  }
  return std::string(kSizeWidth - text.size(), ' ') + text;
}

void FillRecord(Entry& entry, const dos::FoundEntry& found, std::string_view name) {
  entry.Attr = found.attr;
  entry.Name = name;
  while (entry.Name.Length() < kEntryNameWidth) entry.Name += ' ';
  entry.Details = std::string(kDetailsWidth, ' ');
  if ((found.attr & dos::kDirectory) != 0) {
    Put(entry.Details, kSizeStart + kSizeWidth - static_cast<int>(DirectoryMarker.size()),
        DirectoryMarker);
  } else {
    Put(entry.Details, kSizeStart, SizeField(found.size));
  }
  std::uint16_t year = static_cast<std::uint16_t>(1980 + (found.date >> 9));
  std::uint16_t month = (found.date >> 5) & 0x0F;
  std::uint16_t day = found.date & 0x1F;
  Put(entry.Details, kDateStart, FormatDate(DatePicture, day, month, year));
  std::uint8_t hour = static_cast<std::uint8_t>(found.time >> 11);
  std::uint8_t minute = (found.time >> 5) & 0x3F;
  std::uint8_t second = static_cast<std::uint8_t>(2 * (found.time & 0x1F));
  Put(entry.Details, kTimeStart, FormatTime(TimePicture, hour, minute, second));
}

}  // namespace

int GatherListing(std::string_view mask, std::uint8_t attribute) {
  EntryCount = 0;
  ClearHostNames();
  FoundCount = 0;
  std::vector<dos::FoundEntry> listed;
  int error = dos::ListFolder(mask.substr(0, kLongestMask), attribute, MaxEntries, listed, FoundCount);
  for (dos::FoundEntry& found : listed) {
    platform::ShortString<12> name = found.name;
    if ((found.attr & dos::kDirectory) == 0) name = LowerCase(name);
    ++EntryCount;
    FillRecord(EntryTable[EntryCount], found, name);
    KeepHostName(found.name, found.host_name);
  }
  return error == dos::kPathNotFound ? 0 : error;
}

platform::String ListedOfFound() {
  if (FoundCount <= EntryCount) return "";
  std::string text = " ";
  text += std::to_string(EntryCount);
  text += " of ";
  text += std::to_string(FoundCount);
  text += ' ';
  return text;
}

std::uint16_t FirstFileItem() {
  for (std::uint16_t i = 1; i <= EntryCount; ++i) {
    if ((EntryTable[i].Attr & dos::kDirectory) == 0) return i;
  }
  return 1;
}

platform::String ItemText(std::uint16_t item) {
  const Entry& entry = EntryTable[item];
  platform::String text = " ";
  text += entry.Name;
  text += entry.Details;
  if ((entry.Attr & dos::kDirectory) != 0) platform::AltColourMark = true;
  return text;
}

}  // namespace picker
