#pragma once
// The DOS service vector (interrupt 21h). A handler is a plain function over a
// small register record; the vector holds the handler in force. Every byte a
// child writes to its console reaches the program as service 40h on handle 1
// through this vector, so a replacement handler can confine a child's output
// without knowing how the child is run.

#include <cstdint>

namespace platform {

struct Registers {
  std::uint8_t ah = 0;
  std::uint8_t al = 0;
  std::uint16_t bx = 0;
  std::uint16_t cx = 0;
  std::uint16_t dx = 0;
  const std::uint8_t* ds_dx = nullptr;  // the buffer DS:DX points at
  bool carry = false;                   // set: the service failed, AX holds the error
  bool zero = false;                    // service 06h input: set when no character is ready

  std::uint8_t dl() const { return static_cast<std::uint8_t>(dx & 0xFF); }
  void set_dl(std::uint8_t value) { dx = static_cast<std::uint16_t>((dx & 0xFF00) | value); }
  std::uint16_t ax() const { return static_cast<std::uint16_t>(ah << 8 | al); }
  void set_ax(std::uint16_t value) {
    ah = static_cast<std::uint8_t>(value >> 8);
    al = static_cast<std::uint8_t>(value & 0xFF);
  }
};

using ServiceHandler = void (*)(Registers& registers);

// Service numbers in AH.
namespace service {
constexpr std::uint8_t kDisplayOutput = 0x02;
constexpr std::uint8_t kDirectConsoleIo = 0x06;
constexpr std::uint8_t kDisplayString = 0x09;
constexpr std::uint8_t kWriteHandle = 0x40;
}  // namespace service

// DOS error numbers a handler answers in AX with the carry set.
constexpr std::uint16_t kInvalidFunction = 1;
constexpr std::uint16_t kInvalidHandle = 6;

// Service 35h for interrupt 21h: the handler in force.
ServiceHandler GetServiceVector();
// Service 25h for interrupt 21h: installs handler (nullptr: the default one).
void SetServiceVector(ServiceHandler handler);

// Issues a service through the vector in force.
void CallService(Registers& registers);

// The handler in force at start: console output (02h, 06h with DL other than
// FFh, 09h up to "$", 40h on handles 1 and 2) through the teletype at the
// cursor. 06h with DL = FFh answers "no character ready": on this host keys
// reach a child through its terminal, never through this service. Anything
// else fails with the carry set.
void DefaultServiceHandler(Registers& registers);

}  // namespace platform
