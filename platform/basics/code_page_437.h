#pragma once
// Code page 437, the PC's character set, as Unicode: the glyph of each byte,
// which the screen shows and a host name (UTF-8) is written with.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The glyph of a character byte (00h shows as a blank, as on the PC).
char32_t Cp437ToUnicode(std::uint8_t ch);

// The byte 80h-FFh whose glyph is code_point: how a typed non-ASCII character
// comes back into the program. False when code page 437 has no such glyph.
bool UnicodeToCp437(char32_t code_point, std::uint8_t& ch);

// Text in code page 437 in its UTF-8 form, one glyph for each byte.
std::string Cp437ToUtf8(std::string_view text);

// The other way, for showing a host name: each UTF-8 character as its code
// page 437 byte, printable ASCII as itself; '?' for a character that code
// page 437 has no glyph for, for a control character and for each byte of
// a broken sequence.
std::string Utf8ToCp437(std::string_view text);

}  // namespace platform
