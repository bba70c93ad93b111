#pragma once
// The kit's one-line editor.

#include <cstdint>
#include <string_view>

#include "short_string.h"

namespace platform {

// Shows prompt at (row, column) in whole-screen coordinates from 1 and a
// field of width characters right after it, and edits text in place. Enter,
// PgUp, PgDn, Ctrl-Enter, Ctrl-K D and Ctrl-K Q end the edit with the text
// stripped of leading and trailing blanks; Esc and Ctrl-Break end it escaped,
// leaving text as it was. picture empty: any character in every position.
void EditLine(std::string_view prompt, int row, int column, int width, std::string_view picture,
              std::uint16_t help_index, bool& escaped, String& text);

template <std::size_t N>
void EditLine(std::string_view prompt, int row, int column, int width, std::string_view picture,
              std::uint16_t help_index, bool& escaped, ShortString<N>& text) {
  String edited = text;
  EditLine(prompt, row, column, width, picture, help_index, escaped, edited);
  if (!escaped) text = edited;
}

}  // namespace platform
