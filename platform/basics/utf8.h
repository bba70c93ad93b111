#pragma once
// UTF-8, the form in which the terminal and the standard output take
// characters and the host writes its names: the one encoder of the program.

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

}  // namespace platform
