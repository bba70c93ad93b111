#pragma once
// UTF-8, the form in which the terminal and the standard output take
// characters and the host writes its names: the one encoder of the program,
// and the decoder of host names.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

// The bytes of one code point, one to four of them.
struct Utf8Bytes {
  std::uint8_t bytes[4] = {};
  std::size_t length = 0;
  std::string_view View() const { return {reinterpret_cast<const char*>(bytes), length}; }
};

// The UTF-8 form of a code point below U+110000.
Utf8Bytes EncodeUtf8(char32_t code_point);

// The character that begins at text[at], and at moved past it. False, with
// at moved one byte on, for a byte that begins no well-formed character (a
// stray continuation, a cut sequence, an overlong form, a surrogate, a
// code point above U+10FFFF).
bool DecodeUtf8(std::string_view text, std::size_t& at, char32_t& code_point);

}  // namespace platform
