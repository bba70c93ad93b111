#include "pick_keys.h"

#include "keys.h"

namespace platform {

namespace {

// Keys are told apart by the character byte when there is one, so that a
// control letter counts whether it comes as its bare control code (0005h)
// or with the scan code the BIOS adds (1205h); extended keys, which carry
// 00h or E0h there, by the scan code alone.
bool IsExtended(std::uint16_t code) {
  std::uint8_t ch = KeyChar(code);
  return ch == 0x00 || ch == 0xE0;
}

PickKey SecondOfCtrlQ(std::uint16_t code) {
  if (IsExtended(code)) return PickKey::kNone;
  std::uint8_t ch = KeyChar(code) | 0x20;  // letters and their control codes alike
  if (ch == 'r' || KeyChar(code) == key::Ctrl('R')) return PickKey::kHome;
  if (ch == 'c' || KeyChar(code) == key::Ctrl('C')) return PickKey::kEnd;
  return PickKey::kNone;
}

}  // namespace

PickKey DecodePickKey(std::uint16_t code, bool& ctrl_q_pending, std::uint8_t& typed) {
  if (ctrl_q_pending) {
    ctrl_q_pending = false;
    return SecondOfCtrlQ(code);
  }
  if (IsExtended(code)) {
    switch (code & 0xFF00) {
      case key::kUp: return PickKey::kUp;
      case key::kDown: return PickKey::kDown;
      case key::kLeft: return PickKey::kLeft;
      case key::kRight: return PickKey::kRight;
      case key::kPgUp: return PickKey::kPageUp;
      case key::kPgDn: return PickKey::kPageDown;
      case key::kHome: return PickKey::kHome;
      case key::kEnd: return PickKey::kEnd;
      case key::kF1: return PickKey::kHelp;
      default: return PickKey::kNone;
    }
  }
  std::uint8_t ch = KeyChar(code);
  switch (ch) {
    case key::kEnterChar: return PickKey::kSelect;
    case key::kEscChar: return PickKey::kEscape;
    case key::Ctrl('E'):
    case key::Ctrl('W'): return PickKey::kUp;
    case key::Ctrl('X'):
    case key::Ctrl('Z'): return PickKey::kDown;
    case key::Ctrl('S'): return PickKey::kLeft;
    case key::Ctrl('D'): return PickKey::kRight;
    case key::Ctrl('R'): return PickKey::kPageUp;
    case key::Ctrl('C'): return PickKey::kPageDown;
    case key::Ctrl('Q'): ctrl_q_pending = true; return PickKey::kNone;
    default: break;
  }
  if (ch >= 0x20 && ch <= 0x7E) {
    typed = ch;
    return PickKey::kCharacter;
  }
  return PickKey::kNone;
}

}  // namespace platform
