/*
 * Sorts a child's service calls by AH: console text is drawn in the window and then noted for the
 * last line, and the rest goes to the saved handler. RunInWindow stores PreviousHandlerCopy before
 * it installs WindowOutputHandler, so calls passed on reach the earlier handler and do not loop
 * back here.
 */
#include "window_output_handler.h"

#include "last_output_line.h"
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

// One byte shown, and kept for the run's last line.
void Show(std::uint8_t ch) {
  PutWindowChar(ch);
  NoteOutput(&ch, 1);
}

}  // namespace

void WindowOutputHandler(platform::Registers& registers) {
  namespace service = platform::service;
  switch (registers.ah) {
    case service::kDisplayOutput:
      Show(registers.dl());
      break;
    case service::kDirectConsoleIo:
      if (registers.dl() == 0xFF) {
        PassOn(registers);
        return;
      }
      Show(registers.dl());
      break;
    case service::kDisplayString:
      for (const std::uint8_t* p = registers.ds_dx; *p != '$'; ++p) Show(*p);
      break;
    case service::kWriteHandle: {
      if (registers.bx != 1 && registers.bx != 2) {
        PassOn(registers);
        return;
      }
      // Whatever the handles refer to, they are the screen here.
      PutWindowChars(registers.ds_dx, registers.cx);
      NoteOutput(registers.ds_dx, registers.cx);
      // Reports the full count as written; with CX = 5 the child reads AX = 5.
      registers.set_ax(registers.cx);
      break;
    }
    default:
      PassOn(registers);
      return;
  }
  // Passed-on calls have already returned, so the carry their handler left stays as it was.
  registers.carry = false;
}

}  // namespace exec
