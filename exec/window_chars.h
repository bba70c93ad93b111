#pragma once
// The character rules of a windowed run: how one byte of a child's console
// output is shown at WindowCursor inside the rectangle, through the video
// services only.

#include <cstddef>
#include <cstdint>

namespace exec {

// Shows one byte: bell ignored, backspace, tab, line feed and carriage return
// act on WindowCursor inside the rectangle, any other byte is written as a
// character. The screen cursor follows WindowCursor after every move.
void PutWindowChar(std::uint8_t ch);

// Shows count bytes from bytes, each by PutWindowChar, whatever their values.
void PutWindowChars(const std::uint8_t* bytes, std::size_t count);


}  // namespace exec
