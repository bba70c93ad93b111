#include "line_editor.h"

#include "help_hook.h"
#include <algorithm>

#include "console.h"
#include "keys.h"
#include "line_editor_field.h"
#include "video.h"
#include "windows.h"

namespace platform {

namespace {

// The field stands out in reverse video, so its width shows while it is blank.
constexpr std::uint8_t kFieldAttr = 0x70;

enum class EditEnd : std::uint8_t { kNone, kAccept, kEscape };

void PutText(int row, int column, std::string_view text, std::uint8_t attr) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    WriteCell(row - 1, column - 1 + static_cast<int>(i),
              Cell{static_cast<std::uint8_t>(text[i]), attr});
  }
}

bool IsExtended(std::uint16_t code) {
  std::uint8_t ch = KeyChar(code);
  return ch == 0x00 || ch == 0xE0;
}

// A letter key or its control code: the second key of Ctrl-Q and Ctrl-K.
bool IsLetter(std::uint16_t code, char letter) {
  if (IsExtended(code)) return false;
  std::uint8_t ch = KeyChar(code);
  return (ch | 0x20) == (letter | 0x20) || ch == key::Ctrl(letter);
}

EditEnd ExtendedKey(EditField& field, std::uint16_t code) {
  switch (code & 0xFF00) {
    case key::kLeft: FieldLeft(field); break;
    case key::kRight: FieldRight(field); break;
    case key::kHome: FieldHome(field); break;
    case key::kEnd: FieldEnd(field); break;
    case key::kCtrlLeft: FieldWordLeft(field); break;
    case key::kCtrlRight: FieldWordRight(field); break;
    case key::kDel: FieldDelete(field); break;
    case key::kIns: field.insert = !field.insert; break;
    case key::kPgUp:
    case key::kPgDn: return EditEnd::kAccept;
    default: break;
  }
  return EditEnd::kNone;
}

// Control letters count by their character byte, with or without the scan
// code that the BIOS puts in front of them.
EditEnd CharacterKey(EditField& field, std::uint8_t ch, char& pending) {
  switch (ch) {
    case key::kEnterChar:
    case key::kCtrlEnter: return EditEnd::kAccept;
    case key::kEscChar: return EditEnd::kEscape;
    case key::kBackspaceChar: FieldBackspace(field); break;
    case key::Ctrl('S'): FieldLeft(field); break;
    case key::Ctrl('D'): FieldRight(field); break;
    case key::Ctrl('A'): FieldWordLeft(field); break;
    case key::Ctrl('F'): FieldWordRight(field); break;
    case key::Ctrl('G'): FieldDelete(field); break;
    case key::Ctrl('T'): FieldDeleteWordRight(field); break;
    case key::Ctrl('Y'): FieldClear(field); break;
    case key::Ctrl('V'): field.insert = !field.insert; break;
    case key::Ctrl('Q'): pending = 'Q'; break;
    case key::Ctrl('K'): pending = 'K'; break;
    default:
      if (ch >= 0x20 && ch != 0x7F) FieldType(field, static_cast<char>(ch));
      break;
  }
  return EditEnd::kNone;
}

// The second key of Ctrl-Q S / Ctrl-Q D (Home, End) and Ctrl-K D / Ctrl-K Q
// (end the edit); any other key after Ctrl-Q or Ctrl-K is dropped.
EditEnd SecondKey(EditField& field, char pending, std::uint16_t code) {
  if (pending == 'Q') {
    if (IsLetter(code, 'S')) FieldHome(field);
    if (IsLetter(code, 'D')) FieldEnd(field);
    return EditEnd::kNone;
  }
  return IsLetter(code, 'D') || IsLetter(code, 'Q') ? EditEnd::kAccept : EditEnd::kNone;
}

EditEnd ApplyKey(EditField& field, std::uint16_t code, char& pending) {
  if (code == key::kCtrlBreak) return EditEnd::kEscape;
  if (pending != 0) {
    char first = pending;
    pending = 0;
    return SecondKey(field, first, code);
  }
  if (IsExtended(code)) return ExtendedKey(field, code);
  return CharacterKey(field, KeyChar(code), pending);
}

}  // namespace

// A text longer than the field is cut to the field's width for the edit: the
// field shows its first width characters, and an accepted edit gives back
// what the field then holds. An escaped edit leaves the whole text as it was.
// The field is also cut at the screen's right edge. Only the empty picture
// (any character in every position) is known; a prompt or field that does
// not start on the screen cannot be edited and ends at once as escaped.
void EditLine(std::string_view prompt, int row, int column, int width, std::string_view /*picture*/,
              std::uint16_t help_index, bool& escaped, String& text) {
  escaped = true;
  int field_column = column + static_cast<int>(prompt.size());
  width = std::min({width, static_cast<int>(String::kMaxLength), kScreenColumns - field_column + 1});
  if (row < 1 || row > kScreenRows || column < 1 || width < 1) return;

  std::uint8_t saved_row = 0, saved_column = 0;
  ReadCursor(saved_row, saved_column);
  PutText(row, column, prompt, TextAttr());

  EditField field = MakeEditField(text.View(), width);
  char pending = 0;
  EditEnd end = EditEnd::kNone;
  while (end == EditEnd::kNone) {
    PutText(row, field_column, field.cells, kFieldAttr);
    SetCursor(static_cast<std::uint8_t>(row - 1),
              static_cast<std::uint8_t>(field_column - 1 + field.cursor));
    std::uint16_t code = ReadKey();
    if ((code & 0xFF00) == key::kF1 && (KeyChar(code) == 0x00 || KeyChar(code) == 0xE0) && pending == 0) {
      ShowHelp(help_index);
      continue;
    }
    end = ApplyKey(field, code, pending);
  }

  escaped = end == EditEnd::kEscape;
  if (!escaped) text = FieldText(field);
  // The field shows the outcome: the stripped text, or the text as it came.
  PutText(row, field_column, MakeEditField(text.View(), width).cells, kFieldAttr);
  SetCursor(saved_row, saved_column);
}

}  // namespace platform
