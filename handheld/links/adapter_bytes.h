#pragma once
// The bytes of the USB adapter board's serial protocol (firmware 1.x): its
// control bytes, command codes and failure codes, shared by the link and the
// simulated board.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace handheld {

constexpr std::uint8_t kBoardSoh = 0x01;
constexpr std::uint8_t kBoardStx = 0x02;
constexpr std::uint8_t kBoardEtx = 0x03;
constexpr std::uint8_t kBoardAck = 0x06;
constexpr std::uint8_t kBoardDle = 0x10;
constexpr std::uint8_t kBoardNak = 0x15;
constexpr std::uint8_t kBoardSyn = 0x16;
constexpr std::uint8_t kBoardCan = 0x18;
constexpr std::uint8_t kBoardEsc = 0x1B;

// Each command is SOH and one of these.
constexpr std::uint8_t kBoardInit = 0x01;
constexpr std::uint8_t kBoardPing = 0x02;
constexpr std::uint8_t kBoardWait = 0x03;
constexpr std::uint8_t kBoardSendBlock = 0x04;
constexpr std::uint8_t kBoardReceiveBlock = 0x05;

// What follows a NAK.
constexpr std::uint8_t kBoardNakTimeout = 1;
constexpr std::uint8_t kBoardNakCancelled = 2;
constexpr std::uint8_t kBoardNakUnexpectedByte = 3;
constexpr std::uint8_t kBoardNakOverflow = 4;
constexpr std::uint8_t kBoardNakSynchronisation = 5;
constexpr std::uint8_t kBoardNakChecksum = 6;

// The largest packet of a block that the board takes in at once.
constexpr std::size_t kBoardMaxPacket = 60;
// The firmware whose protocol this is, named where another one answers.
constexpr std::string_view kBoardFirmwareToFlash = "the adapter firmware 1.2";

// In a received block these data bytes come after a DLE.
constexpr bool IsBoardEscaped(std::uint8_t byte) {
  return byte == kBoardDle || byte == kBoardSyn || byte == kBoardCan || byte == kBoardEtx || byte == kBoardNak;
}

// "timeout", "checksum error", ...; "unknown" for a code outside the table.
std::string_view BoardNakName(std::uint8_t code);

}  // namespace handheld
