#pragma once
// Code page 437 as the terminal shows it. In a UTF-8 locale every byte has its
// Unicode glyph; elsewhere the line and block characters use the terminal's own
// line-drawing set and the rest an ASCII look-alike, so that no visible
// character turns into a blank.

#include <cstdint>

#include "code_page_437.h"

namespace platform {

// The VT100 line-drawing letter of a line or block character ('q' for a
// horizontal line, 'l' for a top-left corner, ...), 0 when it is not one.
// Double lines use the single-line letters: the set has no others.
char Cp437LineDrawing(std::uint8_t ch);

// A printable ASCII character that looks like the byte; a blank only for the
// blanks 00h, 20h and FFh.
char Cp437Ascii(std::uint8_t ch);

// Case conversion of one character of a name. Upper case takes the accented
// small letters without a capital of their own to the plain capital; lower
// case undoes only the pairs the code page has.
std::uint8_t Cp437Upper(std::uint8_t ch);
std::uint8_t Cp437Lower(std::uint8_t ch);

}  // namespace platform
