/*
 * Encodes by range: the lead byte carries the length mark and top bits, each following byte six
 * more.
 */
#include "utf8.h"

namespace platform {

Utf8Bytes EncodeUtf8(char32_t code_point) {
  Utf8Bytes out;
  auto put = [&out](std::uint32_t byte) { out.bytes[out.length++] = static_cast<std::uint8_t>(byte); };
  std::uint32_t c = code_point;
  if (c < 0x80) {
    put(c);
  } else if (c < 0x800) {
    // U+00E9 gives C0 | 03 = C3, then 80 | 29 = A9.
    put(0xC0 | (c >> 6));
    put(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    put(0xE0 | (c >> 12));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  } else {
    put(0xF0 | (c >> 18));
    put(0x80 | ((c >> 12) & 0x3F));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  }
  return out;
}

}  // namespace platform
