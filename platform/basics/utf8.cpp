/*
 * Turns code points into UTF-8 and back, six bits per continuation byte. Decoding takes the length
 * from the lead byte, gathers the continuation bytes, and judges the finished value last.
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
    // U+00E9 becomes C3 A9: its upper bits (3) go into the lead, its low six (29h) into the
    // continuation.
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

bool DecodeUtf8(std::string_view text, std::size_t& at, char32_t& code_point) {
  // Moved on before any check, so that every failure leaves at one byte further; at must be below
  // text.size().
  const std::size_t start = at++;
  const auto lead = static_cast<std::uint8_t>(text[start]);
  std::size_t length = 0;
  char32_t value = 0;
  char32_t smallest = 0;  // below it the form is overlong
  if (lead < 0x80) {
    code_point = lead;
    return true;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F, smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F, smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07, smallest = 0x10000;
  } else {
    return false;
  }
  if (text.size() - start < length) return false;
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<std::uint8_t>(text[start + i]);
    if ((byte & 0xC0) != 0x80) return false;
    value = (value << 6) | (byte & 0x3F);
  }
  // The lead byte alone cannot exclude these: E0 80 80 yields 0, below 800h, and ED A0 80 yields
  // the surrogate D800h.
  if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
  code_point = value;
  at = start + length;
  return true;
}

}  // namespace platform
