#pragma once
// One line of note on the screen's bottom row while the main menu waits:
// row 25, which no menu window reaches, so that no other screen changes.

#include <string_view>

namespace shell {

// The note's text in UTF-8 (empty: none), shown as code page 437 glyphs
// (? where it has none), cut to the screen's width.
void SetMenuNote(std::string_view text);
// Keeps the row's cells and writes the note there; nothing without a note.
void ShowMenuNote();
// Puts the row's cells back as they were before ShowMenuNote.
void ClearMenuNote();

}  // namespace shell
