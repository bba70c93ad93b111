// The entry table's block: sized from the heap that the pick window leaves.

#include <cstdint>
#include <memory>

#include "entry_list.h"
#include "entry_host_names.h"
#include "heap.h"

namespace picker {

EntryBlock EntryTable;
std::uint16_t MaxEntries = 0;
std::uint16_t EntryCount = 0;
std::size_t FoundCount = 0;

namespace {
constexpr std::int64_t kSetAside = 100;
}  // namespace

bool AllocateEntryTable(std::uint32_t window_cells) {
  // Giving the old table back first lets its bytes count in MaxAvail, and a failure below leaves
  // an empty table with MaxEntries 0.
  FreeEntryTable();
  // Signed 64-bit arithmetic, so a heap smaller than the set-aside gives a negative space instead
  // of wrapping to a huge one.
  const std::int64_t space = static_cast<std::int64_t>(platform::MaxAvail()) -
                             2 * static_cast<std::int64_t>(window_cells) - kSetAside;
  std::int64_t records = kEntryCeiling;
  // A full table takes 500 * 43 = 21500 bytes; with less space the division rounds down, so 86
  // bytes give 2 records and 85 give 1, which is refused.
  if (static_cast<std::int64_t>(kEntryCeiling) * kEntryRecordSize >= space) {
    records = space / kEntryRecordSize;
    if (space < 0 || records < 2) return false;
  }
  const std::size_t bytes = static_cast<std::size_t>(records) * kEntryRecordSize;
  void* block = platform::HeapAlloc(bytes);
  if (block == nullptr) return false;
  EntryTable.records = static_cast<Entry*>(block);
  std::uninitialized_default_construct_n(EntryTable.records, records);
  MaxEntries = static_cast<std::uint16_t>(records);
  EntryCount = 0;
  return true;
}

void FreeEntryTable() {
  if (EntryTable.records != nullptr) {
    // The block's size is not stored but worked out from MaxEntries, so MaxEntries must not change
    // while the block lives and is cleared only afterwards.
    platform::HeapFree(EntryTable.records, static_cast<std::size_t>(MaxEntries) * kEntryRecordSize);
  }
  EntryTable.records = nullptr;
  MaxEntries = 0;
  EntryCount = 0;
  ClearHostNames();
  FoundCount = 0;
}

}  // namespace picker
