#pragma once
// The text of a one-line edit field and the edits on it, without a screen.
//
// The field is a fixed row of width cells, blanks where there is no text,
// and the cursor stands on one of them (0 to width - 1). A word is a run of
// non-blank characters.

#include <string>
#include <string_view>

#include "short_string.h"

namespace platform {

struct EditField {
  std::string cells;  // always exactly the field's width
  int cursor = 0;
  bool insert = true;
};

// The text cut to width, padded with blanks; the cursor on the first cell.
EditField MakeEditField(std::string_view text, int width);

void FieldLeft(EditField& field);
void FieldRight(EditField& field);
void FieldHome(EditField& field);
// After the last non-blank character (the last cell when the field is full).
void FieldEnd(EditField& field);
// To the start of the word before the cursor.
void FieldWordLeft(EditField& field);
// To the start of the next word, or to the end when there is none.
void FieldWordRight(EditField& field);
void FieldBackspace(EditField& field);
void FieldDelete(EditField& field);
// Deletes from the cursor to the start of the next word.
void FieldDeleteWordRight(EditField& field);
void FieldClear(EditField& field);
// Inserts or overwrites at the cursor and moves on. In insert mode a
// character that would push a non-blank character out of the field is refused.
void FieldType(EditField& field, char ch);

// The field's text without its leading and trailing blanks.
String FieldText(const EditField& field);

}  // namespace platform
