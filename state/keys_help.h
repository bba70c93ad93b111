#pragma once
// The keys of each place of the program, one table: F1 shows a place's row
// in a window over it, and the README's Keys table and quorvel(1) say the
// same (a test holds them to it).

#include <cstdint>
#include <span>
#include <string_view>

namespace state {

// Topics of the kit's help, a row of the table each.
enum KeysPlace : std::uint16_t {
  kMenusAndLists = 1,
  kFilePicker,
  kMaskEditor,
  kWhileFtRuns,
  kNamesNotTransferred,
  kSmallTerminal,
};

struct KeysRow {
  KeysPlace place;
  std::string_view where;  // the README's "Where"
  std::string_view keys;   // the README's "Keys", word for word
  // The keys the row names, each also in quorvel(1) (its man_section of
  // KEYS, or anywhere when empty).
  std::span<const std::string_view> named;
  std::string_view man_section;
};

std::span<const KeysRow> KeysTable();
// The row of place; null for a number that is none.
const KeysRow* KeysRowOf(std::uint16_t place);

// The kit's help procedure: place's keys in a framed window over the
// current one, until any key; the screen under it comes back.
void ShowKeysHelp(std::uint16_t place);

}  // namespace state
