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
constexpr std::uint16_t kF1 = 0x3B00;
constexpr std::uint16_t kCtrlLeft = 0x7300;
constexpr std::uint16_t kCtrlRight = 0x7400;
constexpr std::uint16_t kCtrlEnter = 0x000A;
// Ctrl-Break: the BIOS puts a zero word in the buffer.
constexpr std::uint16_t kCtrlBreak = 0x0000;

// Control letters arrive as their control codes: Ctrl('C') is 0003h.
constexpr std::uint16_t Ctrl(char letter) {
  return static_cast<std::uint16_t>((letter | 0x20) - 'a' + 1);
}
}  // namespace key

// The character byte of a key, 0 for extended keys.
constexpr std::uint8_t KeyChar(std::uint16_t code) { return code & 0xFF; }

}  // namespace platform
