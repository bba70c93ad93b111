#include "key_decoding.h"

#include <cstring>
#include <iterator>

#include "cp437.h"
#include "keys.h"

namespace platform {

namespace {

constexpr std::uint8_t kEscByte = 0x1B;

// xterm in both cursor-key modes, the VT220 forms that rxvt and the Linux
// console share, rxvt's own Home and End, the Linux console's F1 to F5, and
// the Ctrl forms of xterm (modifier 5) and rxvt (final '^', SS3 small letters).
constexpr KeySequence kTable[] = {
    {"\x1b[A", key::kUp},        {"\x1b[B", key::kDown},      {"\x1b[C", key::kRight},
    {"\x1b[D", key::kLeft},      {"\x1bOA", key::kUp},        {"\x1bOB", key::kDown},
    {"\x1bOC", key::kRight},     {"\x1bOD", key::kLeft},      {"\x1b[H", key::kHome},
    {"\x1b[F", key::kEnd},       {"\x1bOH", key::kHome},      {"\x1bOF", key::kEnd},
    {"\x1b[1~", key::kHome},     {"\x1b[4~", key::kEnd},      {"\x1b[7~", key::kHome},
    {"\x1b[8~", key::kEnd},      {"\x1b[2~", key::kIns},      {"\x1b[3~", key::kDel},
    {"\x1b[5~", key::kPgUp},     {"\x1b[6~", key::kPgDn},     {"\x1b[Z", key::kShiftTab},

    {"\x1bOP", key::kF1},     {"\x1bOQ", key::kF2},     {"\x1bOR", key::kF3},
    {"\x1bOS", key::kF4},     {"\x1b[11~", key::kF1},   {"\x1b[12~", key::kF2},
    {"\x1b[13~", key::kF3},   {"\x1b[14~", key::kF4},   {"\x1b[[A", key::kF1},
    {"\x1b[[B", key::kF2},    {"\x1b[[C", key::kF3},    {"\x1b[[D", key::kF4},
    {"\x1b[[E", key::kF5},    {"\x1b[15~", key::kF5},   {"\x1b[17~", key::kF6},
    {"\x1b[18~", key::kF7},   {"\x1b[19~", key::kF8},   {"\x1b[20~", key::kF9},
    {"\x1b[21~", key::kF10},  {"\x1b[23~", key::kF11},  {"\x1b[24~", key::kF12},

    {"\x1b[1;5A", key::kCtrlUp},     {"\x1b[1;5B", key::kCtrlDown},   {"\x1b[1;5C", key::kCtrlRight},
    {"\x1b[1;5D", key::kCtrlLeft},   {"\x1b[1;5H", key::kCtrlHome},   {"\x1b[1;5F", key::kCtrlEnd},
    {"\x1b[2;5~", key::kCtrlIns},    {"\x1b[3;5~", key::kCtrlDel},    {"\x1b[5;5~", key::kCtrlPgUp},
    {"\x1b[6;5~", key::kCtrlPgDn},   {"\x1b[1;5P", key::kCtrlF1},     {"\x1b[1;5Q", key::kCtrlF2},
    {"\x1b[1;5R", key::kCtrlF3},     {"\x1b[1;5S", key::kCtrlF4},     {"\x1b[15;5~", key::kCtrlF5},
    {"\x1b[17;5~", key::kCtrlF6},    {"\x1b[18;5~", key::kCtrlF7},    {"\x1b[19;5~", key::kCtrlF8},
    {"\x1b[20;5~", key::kCtrlF9},    {"\x1b[21;5~", key::kCtrlF10},   {"\x1b[23;5~", key::kCtrlF11},
    {"\x1b[24;5~", key::kCtrlF12},

    {"\x1bOa", key::kCtrlUp},     {"\x1bOb", key::kCtrlDown},   {"\x1bOc", key::kCtrlRight},
    {"\x1bOd", key::kCtrlLeft},   {"\x1b[7^", key::kCtrlHome},  {"\x1b[8^", key::kCtrlEnd},
    {"\x1b[2^", key::kCtrlIns},   {"\x1b[3^", key::kCtrlDel},   {"\x1b[5^", key::kCtrlPgUp},
    {"\x1b[6^", key::kCtrlPgDn},  {"\x1b[11^", key::kCtrlF1},   {"\x1b[12^", key::kCtrlF2},
    {"\x1b[13^", key::kCtrlF3},   {"\x1b[14^", key::kCtrlF4},   {"\x1b[15^", key::kCtrlF5},
    {"\x1b[17^", key::kCtrlF6},   {"\x1b[18^", key::kCtrlF7},   {"\x1b[19^", key::kCtrlF8},
    {"\x1b[20^", key::kCtrlF9},   {"\x1b[21^", key::kCtrlF10},  {"\x1b[23^", key::kCtrlF11},
    {"\x1b[24^", key::kCtrlF12},
};

struct ControlByte {
  std::uint8_t byte;
  std::uint16_t pc_key;
};

// Raw bytes that are PC keys of their own. Other control bytes are the
// control letters and come through as their codes (Ctrl-C is 0003h).
constexpr ControlByte kControlBytes[] = {
    {0x0D, key::kEnter},     {0x0A, key::kCtrlEnter}, {0x1B, key::kEsc},
    {0x09, key::kTab},       {0x7F, key::kBackspace}, {0x08, key::kBackspace},
    {0x1C, key::kCtrlBreak},  // Ctrl-\: raw mode gives no signal for it
};

bool InRange(std::uint8_t byte, std::uint8_t low, std::uint8_t high) { return byte >= low && byte <= high; }

// The length of the UTF-8 character that lead begins, 0 for a byte that
// cannot begin one.
std::size_t Utf8Length(std::uint8_t lead) {
  if (lead < 0x80) return 1;
  if (InRange(lead, 0xC2, 0xDF)) return 2;
  if (InRange(lead, 0xE0, 0xEF)) return 3;
  if (InRange(lead, 0xF0, 0xF4)) return 4;
  return 0;
}

// How far an escape sequence reaches: its length, 0 when it is unfinished.
// An invalid byte ends it before that byte, which is then the next key.
std::size_t EscapeLength(std::span<const std::uint8_t> bytes) {
  const std::size_t size = bytes.size();
  if (size < 2) return 0;
  const std::uint8_t second = bytes[1];
  if (second == kEscByte) return 1;  // two Escs typed quickly are two Escs
  if (second == '[') {
    if (size < 3) return 0;
    // The Linux console's F1 to F5: ESC [ [ and one letter.
    if (bytes[2] == '[') return size < 4 ? 0 : 4;
    // An X10 mouse report: ESC [ M and three raw bytes.
    if (bytes[2] == 'M') return size < 6 ? 0 : 6;
    std::size_t i = 2;
    while (i < size && InRange(bytes[i], 0x30, 0x3F)) ++i;
    // '$' is rxvt's Shift final, not an intermediate byte.
    while (i < size && InRange(bytes[i], 0x20, 0x2F) && bytes[i] != '$') ++i;
    if (i == size) return 0;
    if (InRange(bytes[i], 0x40, 0x7E) || bytes[i] == '$') return i + 1;
    return i;
  }
  if (second == 'O') {
    std::size_t i = 2;
    while (i < size && InRange(bytes[i], 0x30, 0x3F)) ++i;
    if (i == size) return 0;
    return InRange(bytes[i], 0x40, 0x7E) ? i + 1 : i;
  }
  // Alt and a character (or a control byte): ESC and that character.
  std::size_t character = Utf8Length(second);
  if (character == 0) return 2;
  if (size < 1 + character) return 0;
  return 1 + character;
}

// One character in UTF-8 at the start of bytes (size > 0).
DecodedKey DecodeCharacterBytes(std::span<const std::uint8_t> bytes, bool more_may_follow) {
  DecodedKey decoded;
  std::size_t length = Utf8Length(bytes[0]);
  if (length == 0) {
    decoded.length = 1;  // a stray continuation or an invalid lead byte
    return decoded;
  }
  std::uint32_t ch = length == 1 ? bytes[0] : bytes[0] & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= bytes.size()) {
      decoded.length = more_may_follow ? 0 : i;
      return decoded;
    }
    if ((bytes[i] & 0xC0) != 0x80) {
      decoded.length = i;  // cut short: the byte begins the next key
      return decoded;
    }
    ch = ch << 6 | (bytes[i] & 0x3F);
  }
  decoded.length = length;
  // An overlong form, a surrogate or a code point past U+10FFFF is no
  // character: ignored, never read as the control key it spells (F0 80 80 9B
  // would be Esc, F0 80 80 9C Ctrl-Break).
  constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (ch < kSmallest[length] || (ch >= 0xD800 && ch <= 0xDFFF) || ch > 0x10FFFF) return decoded;
  decoded.known = DecodeCharacter(ch, decoded.pc_key);
  return decoded;
}

}  // namespace

std::span<const KeySequence> KeySequences() { return kTable; }

bool DecodeCharacter(std::uint32_t ch, std::uint16_t& pc_key) {
  for (const ControlByte& entry : kControlBytes) {
    if (entry.byte == ch) {
      pc_key = entry.pc_key;
      return true;
    }
  }
  // NUL (Ctrl-Space) would read as Ctrl-Break.
  if (ch == 0) return false;
  if (ch < 0x80) {
    pc_key = static_cast<std::uint16_t>(ch);
    return true;
  }
  std::uint8_t byte = 0;
  if (!UnicodeToCp437(static_cast<char32_t>(ch), byte)) return false;
  pc_key = byte;
  return true;
}

DecodedKey DecodeKeyBytes(std::span<const std::uint8_t> bytes, bool more_may_follow) {
  DecodedKey decoded;
  if (bytes.empty()) return decoded;
  if (bytes[0] != kEscByte) return DecodeCharacterBytes(bytes, more_may_follow);

  std::size_t length = EscapeLength(bytes);
  if (length == 0) {
    if (more_may_follow) return decoded;
    length = bytes.size();
  }
  decoded.length = length;
  if (length == 1) {
    decoded.known = true;
    decoded.pc_key = key::kEsc;
    return decoded;
  }
  for (const KeySequence& sequence : kTable) {
    if (std::strlen(sequence.bytes) == length && std::memcmp(sequence.bytes, bytes.data(), length) == 0) {
      decoded.known = true;
      decoded.pc_key = sequence.pc_key;
      return decoded;
    }
  }
  return decoded;
}

}  // namespace platform
