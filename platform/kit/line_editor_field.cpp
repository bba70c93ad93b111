/*
 * Holds the text being edited as a string of constant length, so every edit is a shift inside a
 * fixed row of cells. Cells lost at a deletion are made up with blanks at the right end, and an
 * insertion gives up a blank there. Padding and typed blanks look the same, so the end of the text
 * is found anew from the last non-blank cell whenever it is needed.
 */
#include "line_editor_field.h"

#include <algorithm>

namespace platform {

namespace {

int Width(const EditField& field) { return static_cast<int>(field.cells.size()); }
bool BlankAt(const EditField& field, int i) { return field.cells[i] == ' '; }

// Removes n cells at i; blanks come in at the right end.
void EraseAt(EditField& field, int i, int n) {
  // i + n must not pass the width: erase stops at the end, but n blanks are appended regardless,
  // which would lengthen the field.
  field.cells.erase(i, n);
  field.cells.append(n, ' ');
}

}  // namespace

EditField MakeEditField(std::string_view text, int width) {
  EditField field;
  field.cells = std::string(text.substr(0, width));
  field.cells.resize(width, ' ');
  return field;
}

void FieldLeft(EditField& field) { field.cursor = std::max(0, field.cursor - 1); }
void FieldRight(EditField& field) { field.cursor = std::min(Width(field) - 1, field.cursor + 1); }
void FieldHome(EditField& field) { field.cursor = 0; }

void FieldEnd(EditField& field) {
  std::size_t last = field.cells.find_last_not_of(' ');
  // With "ab" in five cells, last is 1 and the cursor goes to cell 2; in a full field the width
  // itself is no cell, so it stays on 4.
  int after = last == std::string::npos ? 0 : static_cast<int>(last) + 1;
  field.cursor = std::min(Width(field) - 1, after);
}

void FieldWordLeft(EditField& field) {
  int p = field.cursor;
  while (p > 0 && BlankAt(field, p - 1)) --p;
  while (p > 0 && !BlankAt(field, p - 1)) --p;
  field.cursor = p;
}

void FieldWordRight(EditField& field) {
  int p = field.cursor;
  while (p < Width(field) && !BlankAt(field, p)) ++p;
  while (p < Width(field) && BlankAt(field, p)) ++p;
  if (p >= Width(field)) {
    FieldEnd(field);
  } else {
    field.cursor = p;
  }
}

void FieldBackspace(EditField& field) {
  if (field.cursor == 0) return;
  --field.cursor;
  EraseAt(field, field.cursor, 1);
}

void FieldDelete(EditField& field) { EraseAt(field, field.cursor, 1); }

void FieldDeleteWordRight(EditField& field) {
  int p = field.cursor;
  while (p < Width(field) && !BlankAt(field, p)) ++p;
  while (p < Width(field) && BlankAt(field, p)) ++p;
  EraseAt(field, field.cursor, p - field.cursor);
}

void FieldClear(EditField& field) {
  field.cells.assign(field.cells.size(), ' ');
  field.cursor = 0;
}

void FieldType(EditField& field, char ch) {
  if (field.insert) {
    if (!BlankAt(field, Width(field) - 1)) return;
    // The blank last cell leaves as ch comes in, keeping the width. With the cursor on the last
    // cell, ch simply takes its place.
    field.cells.pop_back();
    field.cells.insert(field.cells.begin() + field.cursor, ch);
  } else {
    field.cells[field.cursor] = ch;
  }
  FieldRight(field);
}

String FieldText(const EditField& field) {
  std::size_t first = field.cells.find_first_not_of(' ');
  if (first == std::string::npos) return String();
  std::size_t last = field.cells.find_last_not_of(' ');
  return String(std::string_view(field.cells).substr(first, last - first + 1));
}

}  // namespace platform
