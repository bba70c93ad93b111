#include "file_picker.h"

#include <algorithm>
#include <string_view>

#include "entry_host_names.h"
#include "entry_list.h"
#include "path_ops.h"
#include "dos.h"
#include "pick_list.h"
#include "pick_note.h"

namespace picker {

using platform::String;
using platform::String79;

namespace {

constexpr std::uint8_t kDirectoryBit = 0x10;
constexpr int kItemWidth = kEntryItemWidth;

// JoinPath that never cuts: false when the directory, a separator and the
// name (and extra characters still to come) would not fit in 79. The host
// can hold folders deeper than a DOS path reaches, and a cut name would be
// the name of another file, or of none.
bool JoinWhole(std::string_view directory, std::string_view name, String79& joined,
               std::size_t extra = 0) {
  if (directory.size() >= String79::kMaxLength) return false;  // perhaps cut already
  String79 with_separator = AppendSeparator(directory);
  std::size_t length =
      with_separator.Length() + std::min<std::size_t>(name.size(), FileName::kMaxLength) + extra;
  if (length > String79::kMaxLength) return false;
  joined = JoinPath(directory, name);
  return true;
}

// A DOS error of a directory search as the picker's result.
std::uint16_t FromSearchError(int error) {
  if (error == platform::dos::kAccessDenied) return kAccessDenied;
  return static_cast<std::uint16_t>(error);
}

// A mask without wildcards: a directory goes on to the listing (answers
// -1), learnt from the mask's own entry without reading the directory;
// anything else ends the call with its result.
int CheckPlainMask(const String79& working, String79& chosen_name) {
  std::uint8_t attr = 0;
  int error = platform::dos::GetAttributes(working.View(), attr);
  if (error == 0 && (attr & kDirectoryBit) != 0) return -1;
  if (error == platform::dos::kPathNotFound) return kPathNotFound;
  if (error != 0 && error != platform::dos::kFileNotFound) return FromSearchError(error);
  // The mask names one file: it is returned when it can be opened for
  // reading and writing, and reported as new otherwise.
  String79 full_name;
  if (!JoinWhole(FullDirectory(PathDirectory(working)), PathFileName(working), full_name)) {
    return kPathNotFound;
  }
  chosen_name = full_name;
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
    int checked = CheckPlainMask(working, chosen_name);
    if (checked >= 0) return static_cast<std::uint16_t>(checked);
  }

  int fitting_columns = columns;
  int right = WindowRight(left, static_cast<int>(current.Length()), fitting_columns);
  if (fitting_columns == 0) return kNoColumnFits;

  std::uint32_t cells = static_cast<std::uint32_t>(right - left + 1) * (bottom - top + 1);
  if (!AllocateEntryTable(cells)) return kNoMemory;
  std::uint8_t saved_columns = platform::PickColumns;
  platform::PickColumns = static_cast<std::uint8_t>(fitting_columns);
  // The bottom frame names the host file behind the highlighted DOS name.
  platform::ItemNoteFn saved_note = platform::PickItemNote;
  platform::PickItemNote = EntryNote;

  std::uint16_t result = kPickedOrLeft;
  for (;;) {
    platform::ShortString<12> pattern = PathFileName(current);
    String79 directory = PathDirectory(current);
    String79 full_directory = FullDirectory(directory);
    if (!JoinWhole(full_directory, pattern, current)) {
      result = kPathNotFound;  // too deep for a whole name
      break;
    }

    int error = GatherListing(current, attribute);
    if (error != 0) {
      result = FromSearchError(error);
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
                                header, ListedOfFound().View(), choice)) {
      result = kNoMemory;
      break;
    }
    if (platform::PickEndCommand != platform::kPickSelect) break;  // left without a file

    const Entry& entry = EntryTable[choice];
    platform::ShortString<12> name = TrimTrailing(entry.Name);
    if ((entry.Attr & kDirectoryBit) != 0) {
      // The directory as written, or its full form (the same directory)
      // when the written one leaves no room.
      String79 subdirectory;
      if ((JoinWhole(directory, name, subdirectory) && JoinWhole(subdirectory, pattern, current)) ||
          (JoinWhole(full_directory, name, subdirectory) &&
           JoinWhole(subdirectory, pattern, current))) {
        continue;
      }
      result = kPathNotFound;
      break;
    }
    // Room for the closing dot that a name without extension gets.
    String79 full_name;
    bool closing_dot = ExtensionOf(name).Empty();
    if (!JoinWhole(full_directory, UpperCase(name), full_name, closing_dot ? 1 : 0)) {
      result = kPathNotFound;
      break;
    }
    item = choice;
    chosen_name = full_name;
    if (closing_dot) chosen_name += ".";
    break;
  }
  platform::PickColumns = saved_columns;
  platform::PickItemNote = saved_note;
  FreeEntryTable();
  return result;
}

}  // namespace picker
