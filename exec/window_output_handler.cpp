#include "window_output_handler.h"

#include "window_chars.h"

namespace exec {

platform::ServiceHandler PreviousHandlerCopy = nullptr;

namespace {

void PassOn(platform::Registers& registers) {
  if (PreviousHandlerCopy != nullptr) {
    PreviousHandlerCopy(registers);
  } else {
    platform::DefaultServiceHandler(registers);
  }
}

}  // namespace

void WindowOutputHandler(platform::Registers& registers) {
  namespace service = platform::service;
  switch (registers.ah) {
    case service::kDisplayOutput:
      PutWindowChar(registers.dl());
      break;
    case service::kDirectConsoleIo:
      if (registers.dl() == 0xFF) {
        PassOn(registers);
        return;
      }
      PutWindowChar(registers.dl());
      break;
    case service::kDisplayString:
      for (const std::uint8_t* p = registers.ds_dx; *p != '$'; ++p) PutWindowChar(*p);
      break;
    case service::kWriteHandle: {
      if (registers.bx != 1 && registers.bx != 2) {
        PassOn(registers);
        return;
      }
      // Whatever the handles refer to, they are the screen here.
      PutWindowChars(registers.ds_dx, registers.cx);
      registers.set_ax(registers.cx);
      break;
    }
    default:
      PassOn(registers);
      return;
  }
  registers.carry = false;
}

}  // namespace exec
