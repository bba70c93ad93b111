/*
 * Sends DOS service calls through one replaceable handler and supplies the default, which writes
 * to the screen. CallService passes the caller's registers by reference, so results and the carry
 * come back in the same record.
 */
#include "service_vector.h"

#include "video.h"

namespace platform {

namespace {
ServiceHandler vector = DefaultServiceHandler;

void Succeed(Registers& registers) { registers.carry = false; }

void Fail(Registers& registers, std::uint16_t error) {
  registers.set_ax(error);
  registers.carry = true;
}
}  // namespace

ServiceHandler GetServiceVector() { return vector; }

void SetServiceVector(ServiceHandler handler) {
  // The vector is never null, so CallService can call it unchecked.
  vector = handler != nullptr ? handler : DefaultServiceHandler;
}

void CallService(Registers& registers) { vector(registers); }

void DefaultServiceHandler(Registers& registers) {
  switch (registers.ah) {
    case service::kDisplayOutput:
      TeletypeWrite(registers.dl());
      registers.al = registers.dl();
      Succeed(registers);
      return;
    case service::kDirectConsoleIo:
      if (registers.dl() == 0xFF) {
        registers.al = 0;
        registers.zero = true;
      } else {
        TeletypeWrite(registers.dl());
        registers.al = registers.dl();
      }
      Succeed(registers);
      return;
    case service::kDisplayString:
      // A null pointer prints nothing, and the closing "$" is not printed.
      for (const std::uint8_t* p = registers.ds_dx; p != nullptr && *p != '$'; ++p) TeletypeWrite(*p);
      registers.al = '$';
      Succeed(registers);
      return;
    case service::kWriteHandle:
      if (registers.bx != 1 && registers.bx != 2) {
        Fail(registers, kInvalidHandle);
        return;
      }
      for (std::uint16_t i = 0; i < registers.cx; ++i) TeletypeWrite(registers.ds_dx[i]);
      // The count overwrites the service number in AH: 300 bytes leave AH 01h and AL 2Ch, so a
      // reused record needs AH set again.
      registers.set_ax(registers.cx);
      Succeed(registers);
      return;
    default:
      Fail(registers, kInvalidFunction);
      return;
  }
}

}  // namespace platform
