// Sorting the entry table: directories before files, each group by name in
// character-code order. A quicksort over the records in place: the middle
// record of a range is copied as the pivot, and whole records are exchanged.

#include <utility>

#include "entry_list.h"
#include "dos.h"

namespace picker {

namespace {

bool IsDirectory(const Entry& entry) { return (entry.Attr & platform::dos::kDirectory) != 0; }

// Names are blank-padded, and a blank sorts below every character a name
// can hold, so comparing the padded bytes puts a prefix first.
bool Before(const Entry& a, const Entry& b) {
  if (IsDirectory(a) != IsDirectory(b)) return IsDirectory(a);
  return a.Name.View() < b.Name.View();
}

void Quicksort(int first, int last) {
  int i = first;
  int j = last;
  const Entry pivot = EntryTable[static_cast<std::uint16_t>((first + last) / 2)];
  do {
    while (Before(EntryTable[static_cast<std::uint16_t>(i)], pivot)) ++i;
    while (Before(pivot, EntryTable[static_cast<std::uint16_t>(j)])) --j;
    if (i <= j) {
      std::swap(EntryTable[static_cast<std::uint16_t>(i)], EntryTable[static_cast<std::uint16_t>(j)]);
      ++i;
      --j;
    }
  } while (i <= j);
  if (first < j) Quicksort(first, j);
  if (i < last) Quicksort(i, last);
}

}  // namespace

void SortEntries(std::uint16_t first, std::uint16_t last) {
  if (first < 1 || first >= last) return;
  Quicksort(first, last);
}

}  // namespace picker
