#include "picker/file_picker.h"

#include "picker/entry_list.h"
#include "picker/path_ops.h"
#include "platform/dos/dos.h"
#include "platform/pick_list.h"

namespace picker {

using platform::String;
using platform::String79;

namespace {

constexpr std::uint8_t kDirectoryBit = 0x10;
constexpr int kItemWidth = kEntryItemWidth;

// A mask without wildcards: a directory that has entries goes on to the
// listing (answers -1); anything else ends the call with its result.
int CheckPlainMask(const String79& working, const String79& current, std::uint8_t attribute,
                   String79& chosen_name) {
  platform::dos::SearchRecord record;
  int error = platform::dos::FindFirst(current.View(), attribute, record);
  if (error == 0) return -1;
  if (error == platform::dos::kPathNotFound) {
    if (platform::dos::FindFirst(working.View(), attribute, record) ==
        platform::dos::kPathNotFound) {
      return kPathNotFound;
    }
  } else if (error == platform::dos::kNoMoreFiles) {
    char last = working[working.Length() - 1];
    if (last == ':' || last == '\\') return kNoMatchingFiles;
  } else {
    return error;
  }
  // The mask names one file: it is returned when it can be opened for
  // reading and writing, and reported as new otherwise.
  chosen_name = FullFileName(working);
  return FileExists(chosen_name) ? kPickedOrLeft : kNewFile;
}

// The window's right column, and the columns that fit; 0 columns when none does.
int WindowRight(int left, int mask_length, int& columns) {
  int right = left;
  while (columns > 0) {
    if (columns * kItemWidth <= mask_length + 2) {
      right = left + mask_length + 3;  // room for the header and the frame
    } else {
      right = left + columns * kItemWidth + 1;
    }
    if (right > platform::kScreenColumns) right = platform::kScreenColumns;
    if (columns * kItemWidth <= right - left - 1) break;
    --columns;
  }
  return right;
}

}  // namespace

std::uint16_t PickFile(const String79& mask, std::uint8_t attribute, std::uint8_t left,
                       std::uint8_t top, std::uint8_t bottom, std::uint8_t columns,
                       const platform::ColourSet& colours, String79& chosen_name,
                       std::uint16_t& item) {
  chosen_name = "";
  String79 working = UpperCase(mask);
  String79 current = AddAllFilesPattern(working);
  if (!working.Empty() && !HasWildcards(working)) {
    int checked = CheckPlainMask(working, current, attribute, chosen_name);
    if (checked >= 0) return static_cast<std::uint16_t>(checked);
  }

  int fitting_columns = columns;
  int right = WindowRight(left, static_cast<int>(current.Length()), fitting_columns);
  if (fitting_columns == 0) return kNoColumnFits;

  std::uint32_t cells = static_cast<std::uint32_t>(right - left + 1) * (bottom - top + 1);
  if (!AllocateEntryTable(cells)) return kNoMemory;
  std::uint8_t saved_columns = platform::PickColumns;
  platform::PickColumns = static_cast<std::uint8_t>(fitting_columns);

  std::uint16_t result = kPickedOrLeft;
  for (;;) {
    platform::ShortString<12> pattern = PathFileName(current);
    String79 directory = PathDirectory(current);
    String79 full_directory = FullDirectory(directory);
    current = JoinPath(full_directory, pattern);

    EntryCount = 0;
    int error = GatherEntries(current, attribute & ~kDirectoryBit);
    if (error == 0 && (attribute & kDirectoryBit) != 0) {
      error = GatherEntries(AddAllFilesPattern(full_directory), attribute);
    }
    if (error != 0) {
      result = static_cast<std::uint16_t>(error);
      break;
    }
    if (EntryCount == 0) {
      result = kNoMatchingFiles;
      break;
    }
    SortEntries(1, EntryCount);

    std::uint16_t choice = item != 0 ? item : FirstFileItem();
    String header = " ";
    header += current;
    header += " ";
    if (!platform::PickFromList(ItemText, EntryCount, left, top, right, bottom, true, colours,
                                header, choice)) {
      result = kNoMemory;
      break;
    }
    if (platform::PickEndCommand != platform::kPickSelect) break;  // left without a file

    const Entry& entry = EntryTable[choice];
    platform::ShortString<12> name = TrimTrailing(entry.Name);
    if ((entry.Attr & kDirectoryBit) != 0) {
      current = JoinPath(JoinPath(directory, name), pattern);
      continue;
    }
    item = choice;
    chosen_name = JoinPath(full_directory, UpperCase(name));
    if (ExtensionOf(chosen_name).Empty()) chosen_name += ".";
    break;
  }
  platform::PickColumns = saved_columns;
  FreeEntryTable();
  return result;
}

}  // namespace picker
