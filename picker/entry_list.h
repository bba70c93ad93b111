#pragma once
// The directory entry list behind the file picker: the matching files and
// the subdirectories of one directory in a table of fixed-size records,
// sorted with the directories first, each shown as one line of a pick list.

#include <cstdint>
#include <string_view>

#include "short_string.h"

namespace picker {

inline constexpr std::string_view DirectoryMarker = "<dir>";
inline constexpr std::string_view DatePicture = "Mm/dd/yy";
inline constexpr std::string_view TimePicture = "Hh:mmt";

inline constexpr std::uint16_t kEntryCeiling = 500;
inline constexpr int kEntryNameWidth = 12;
// Name, a blank, 9 for the size, then date and time with two blanks before each.
inline constexpr int kEntryColumnWidth =
    kEntryNameWidth + 1 + 9 + static_cast<int>(DatePicture.size()) + 2 +
    static_cast<int>(TimePicture.size()) + 2;
// An item's text is one character wider than its column.
inline constexpr int kEntryItemWidth = kEntryColumnWidth + 1;
inline constexpr int kEntryRecordSize = kEntryColumnWidth + 3;

struct Entry {
  std::uint8_t Attr;                  // the DOS attribute byte as found
  platform::ShortString<12> Name;     // case-converted, blank-padded to 12
  platform::ShortString<28> Details;  // size, date and time
};
static_assert(sizeof(Entry) == kEntryRecordSize, "an entry record takes 43 bytes");

// One block of MaxEntries records from the heap, numbered from 1.
struct EntryBlock {
  Entry* records = nullptr;
  Entry& operator[](std::uint16_t number) const { return records[number - 1]; }
};

extern EntryBlock EntryTable;
extern std::uint16_t MaxEntries;
extern std::uint16_t EntryCount;
// The entries that the last listing found, of the kinds the table lists:
// more than EntryCount when the table could not take them all.
extern std::size_t FoundCount;

// Sizes the table from the largest heap block less twice the pick window's
// cells and 100 bytes (500 records at most) and allocates it, empty. False,
// with nothing allocated, when fewer than 2 records would fit.
bool AllocateEntryTable(std::uint32_t window_cells);
void FreeEntryTable();

// Fills the table with one directory's listing, read in one pass: with the
// directory bit in attribute every subdirectory first (".." too, below a
// root), so that a folder with more files than the table holds still lets
// the user out of it and into its subdirectories; then the files that mask
// matches, in lower case, until the table is full. Answers the DOS error of
// the listing; a missing directory counts as an empty one.
int GatherListing(std::string_view mask, std::uint8_t attribute);
// " 500 of 2002 " when the last listing found more entries than the table
// took; empty when it took them all.
platform::String ListedOfFound();
// Sorts records first..last: directories before files, each group by name.
void SortEntries(std::uint16_t first, std::uint16_t last);
// The first record that is not a directory; 1 when there is none.
std::uint16_t FirstFileItem();
// " " + Name + Details of record item; sets the pick list's alternate-colours
// mark for a directory.
platform::String ItemText(std::uint16_t item);

}  // namespace picker
