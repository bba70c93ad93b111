#pragma once
// PC keyboard codes as the BIOS gives them: scan code high, character low.

#include <cstdint>

namespace platform {

namespace key {
constexpr std::uint16_t kEnter = 0x1C0D;
constexpr std::uint16_t kEsc = 0x011B;
constexpr std::uint16_t kBackspace = 0x0E08;
constexpr std::uint16_t kTab = 0x0F09;
constexpr std::uint16_t kUp = 0x4800;
constexpr std::uint16_t kDown = 0x5000;
constexpr std::uint16_t kLeft = 0x4B00;
constexpr std::uint16_t kRight = 0x4D00;
constexpr std::uint16_t kPgUp = 0x4900;
constexpr std::uint16_t kPgDn = 0x5100;
constexpr std::uint16_t kHome = 0x4700;
constexpr std::uint16_t kEnd = 0x4F00;
constexpr std::uint16_t kIns = 0x5200;
constexpr std::uint16_t kDel = 0x5300;
constexpr std::uint16_t kShiftTab = 0x0F00;
constexpr std::uint16_t kCtrlLeft = 0x7300;
constexpr std::uint16_t kCtrlRight = 0x7400;
constexpr std::uint16_t kCtrlUp = 0x8D00;
constexpr std::uint16_t kCtrlDown = 0x9100;
constexpr std::uint16_t kCtrlPgUp = 0x8400;
constexpr std::uint16_t kCtrlPgDn = 0x7600;
constexpr std::uint16_t kCtrlHome = 0x7700;
constexpr std::uint16_t kCtrlEnd = 0x7500;
constexpr std::uint16_t kCtrlIns = 0x9200;
constexpr std::uint16_t kCtrlDel = 0x9300;
constexpr std::uint16_t kCtrlEnter = 0x000A;

// F1 to F10 and their Ctrl forms run on from one scan code; F11 and F12 came
// later and got codes of their own.
constexpr std::uint16_t kF1 = 0x3B00;
constexpr std::uint16_t kF2 = 0x3C00;
constexpr std::uint16_t kF3 = 0x3D00;
constexpr std::uint16_t kF4 = 0x3E00;
constexpr std::uint16_t kF5 = 0x3F00;
constexpr std::uint16_t kF6 = 0x4000;
constexpr std::uint16_t kF7 = 0x4100;
constexpr std::uint16_t kF8 = 0x4200;
constexpr std::uint16_t kF9 = 0x4300;
constexpr std::uint16_t kF10 = 0x4400;
constexpr std::uint16_t kF11 = 0x8500;
constexpr std::uint16_t kF12 = 0x8600;
constexpr std::uint16_t kCtrlF1 = 0x5E00;
constexpr std::uint16_t kCtrlF2 = 0x5F00;
constexpr std::uint16_t kCtrlF3 = 0x6000;
constexpr std::uint16_t kCtrlF4 = 0x6100;
constexpr std::uint16_t kCtrlF5 = 0x6200;
constexpr std::uint16_t kCtrlF6 = 0x6300;
constexpr std::uint16_t kCtrlF7 = 0x6400;
constexpr std::uint16_t kCtrlF8 = 0x6500;
constexpr std::uint16_t kCtrlF9 = 0x6600;
constexpr std::uint16_t kCtrlF10 = 0x6700;
constexpr std::uint16_t kCtrlF11 = 0x8900;
constexpr std::uint16_t kCtrlF12 = 0x8A00;

// Ctrl-Break: the BIOS puts a zero word in the buffer.
constexpr std::uint16_t kCtrlBreak = 0x0000;

// The character bytes of Enter, Esc and Backspace, which the keys bring
// with or without their scan codes in front.
constexpr std::uint8_t kEnterChar = kEnter & 0xFF;          // 0Dh
constexpr std::uint8_t kEscChar = kEsc & 0xFF;              // 1Bh
constexpr std::uint8_t kBackspaceChar = kBackspace & 0xFF;  // 08h

// Control letters arrive as their control codes: Ctrl('C') is 0003h.
constexpr std::uint16_t Ctrl(char letter) {
  return static_cast<std::uint16_t>((letter | 0x20) - 'a' + 1);
}
}  // namespace key

// The character byte of a key, 0 for extended keys.
constexpr std::uint8_t KeyChar(std::uint16_t code) { return code & 0xFF; }

}  // namespace platform
