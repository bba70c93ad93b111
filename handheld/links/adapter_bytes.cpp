/*
 * Maps the code byte after a NAK to fixed text for error messages; the views point at string
 * literals, so they stay valid for the whole run.
 */
#include "adapter_bytes.h"

namespace handheld {

std::string_view BoardNakName(std::uint8_t code) {
  switch (code) {
    case kBoardNakTimeout: return "timeout";
    case kBoardNakCancelled: return "cancelled";
    case kBoardNakUnexpectedByte: return "unexpected byte";
    case kBoardNakOverflow: return "overflow";
    case kBoardNakSynchronisation: return "synchronisation error";
    case kBoardNakChecksum: return "checksum error";
    default: return "unknown";
  }
}

}  // namespace handheld
