/*
 * Keeps the key descriptions of each place in one constant table and draws a row of it as a help
 * window. A place number is looked up in the table, the row's prose is wrapped to a fixed width,
 * and a framed window as tall as the wrapped text stands over the screen until a key is read. The
 * window is made, shown, taken down and freed within one call, so nothing is left between calls,
 * and pointers into the table stay good for the whole run.
 */
#include "keys_help.h"

#include <array>
#include <string>
#include <vector>

#include "console.h"
#include "windows.h"
#include "word_wrap.h"

namespace state {

namespace {

using namespace std::string_view_literals;

// The rows hold only spans over these arrays, so the arrays must have static storage; a list built
// in place would leave the row's span dangling.
constexpr std::array kListKeys = {"Up"sv,  "Down"sv,  "Ctrl-E"sv, "Ctrl-X"sv, "PgUp"sv, "PgDn"sv, "Ctrl-R"sv,
                                  "Ctrl-C"sv, "Home"sv, "End"sv,    "Enter"sv,  "Esc"sv,  "F1"sv};
constexpr std::array kPickerKeys = {"Enter"sv, "Esc"sv, "F1"sv};
constexpr std::array kEditorKeys = {"Left"sv, "Right"sv, "Home"sv,  "End"sv, "Ctrl-Left"sv, "Ctrl-Right"sv,
                                    "Backspace"sv, "Del"sv, "Ctrl-Y"sv, "Ins"sv, "Enter"sv, "Esc"sv, "F1"sv};
constexpr std::array kRunKeys = {"Ctrl-C"sv, "Ctrl-\\"sv, "Ctrl-Break"sv};
constexpr std::array kReportKeys = {"Esc"sv, "Enter"sv};
constexpr std::array kSmallKeys = {"Ctrl-C"sv};

const KeysRow kRows[] = {
    {kMenusAndLists, "menus and lists",
     "Up, Down (Ctrl-E, Ctrl-X), PgUp, PgDn (Ctrl-R, Ctrl-C), Home, End; Enter chooses; Esc goes back (quits at "
     "the main menu); once a transmit or receive has been opened, letters jump to the item that begins with "
     "them; F1 shows these keys",
     kListKeys, "Menus and lists"},
    {kFilePicker, "file picker",
     "as lists; Enter on a directory lists it, on a file takes it; Esc ends the collecting; it lists at most 500 "
     "entries of a folder (its table's ceiling; the folders first), and when a folder holds more its top frame "
     "says so at its right end (\"500 of 2002\"): narrow the mask (C:\\DIR\\A*.TXT) to see the rest; F1 shows "
     "these keys",
     kPickerKeys, "Menus and lists"},
    {kMaskEditor, "mask editor",
     "Left, Right, Home, End, Ctrl-Left, Ctrl-Right; Backspace, Del, Ctrl-Y clears; Ins inserts or overwrites; "
     "Enter keeps the new mask, Esc the old one; F1 shows these keys",
     kEditorKeys, "The mask editor"},
    {kWhileFtRuns, "while FT runs",
     "keys go to FT, F1 too (Ctrl-C interrupts it); Ctrl-\\ (Ctrl-Break) stops it, harder at each press, and "
     "the names after it are not transferred",
     kRunKeys, "While FT runs"},
    {kNamesNotTransferred, "names not transferred",
     "the window \"Not transferred\", the screen's width, lists each with why (FT's whole last line, also for a "
     "run stopped by a signal or Ctrl-Break when FT finished that line as it stopped, else \"interrupted with "
     "Ctrl-C\" for a run you interrupted, \"not replaced\" for an overwrite you refused, "
     "\"not tried\" after a Ctrl-Break), wrapped at words, and \"N of M failed - press any key\" (or \"N of M "
     "not transferred - press any key\" when none failed) waits: any key goes back to the menu; when the reasons "
     "need more rows than the screen has, the list keys scroll them (\"... - scroll with the arrows, Esc or "
     "Enter to go on\") and Esc or Enter goes back",
     kReportKeys, ""},
    {kSmallTerminal, "terminal smaller than 80x25", "make it larger, or Ctrl-C to quit (exit code 130)", kSmallKeys,
     ""},
};

// The help window's outer columns, and the inside's width.
constexpr int kLeft = 6, kRight = 75;
// The frame takes kLeft and kRight themselves, so the text has columns 7 to 74: 75 - 6 - 1 = 68.
constexpr int kWidth = kRight - kLeft - 1;

}  // namespace

std::span<const KeysRow> KeysTable() { return kRows; }

// Compares each row's place instead of indexing, so 0 or a number past the last place finds
// nothing, and the order of the rows does not matter.
const KeysRow* KeysRowOf(std::uint16_t place) {
  for (const KeysRow& row : kRows) {
    if (row.place == place) return &row;
  }
  return nullptr;
}

void ShowKeysHelp(std::uint16_t place) {
  const KeysRow* row = KeysRowOf(place);
  if (row == nullptr) return;
  std::vector<std::string> lines = platform::WrapAtWords(row->keys, kWidth, kWidth);
  int height = static_cast<int>(lines.size()) + 2;
  // Centred, with a spare row left below: on 25 rows, 6 lines of text give height 8 and top 17 / 2
  // + 1 = 9, so the window covers rows 9 to 16.
  int top = (platform::kScreenRows - height) / 2 + 1;
  std::string header = " Keys: " + std::string(row->where) + " ";
  platform::Window window = nullptr;
  if (!platform::CreateWindow(window, {.outer = {kLeft, top, kRight, top + height - 1},
                                       .framed = true,
                                       .header = header})) {
    return;
  }
  // A window that was made but not shown is only freed: RemoveTopWindow names no window and would
  // act on another one.
  if (!platform::ShowWindow(window)) {
    platform::FreeWindow(window);
    return;
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    platform::WriteInWindow(window, lines[i], static_cast<int>(i) + 1, 1, 0x07);
  }
  platform::ReadKey();
  // The help must still be the top window here, and it leaves the screen before it is freed.
  platform::RemoveTopWindow();
  platform::FreeWindow(window);
}

}  // namespace state
