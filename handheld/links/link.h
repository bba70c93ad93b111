#pragma once
// The link between ft and a handheld: whole blocks of 1 to 65535 bytes in
// each direction. The protocol's roles (the PC and the handheld) move their
// requests and answers through a Link and never see what carries them.
//
// A byte link (the pins, a socket) does the block rules (ready, start byte,
// length, check byte, acknowledgement) in the shared code of block_rules.h;
// a block link (in-process, the USB adapter board) hands whole blocks over.
// Nothing here throws, exits or sleeps except through the Clock (clock.h): every
// failure is a LinkStatus.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "clock.h"

namespace handheld {

enum class LinkError {
  kNone,
  kNotResponding,  // no clock edge or byte within the link's timeout
  kTransmission,   // wrong start byte, wrong check byte, an over-long block
  kPortClosed,     // the far end went away (a socket closed, a device gone)
};

struct LinkStatus {
  LinkError error = LinkError::kNone;
  std::string detail;  // for the one-line message, e.g. "wrong check byte"
  bool ok() const { return error == LinkError::kNone; }
};

inline LinkStatus LinkOk() { return {}; }
inline LinkStatus LinkFailure(LinkError error, std::string detail) { return {error, std::move(detail)}; }

// The largest block the protocol carries.
constexpr std::size_t kMaxBlockLength = 65535;

// Moves whole blocks. Each wait inside a call has the link's timeout
// (FT_TIMEOUT): a far end that stops answering ends the call with
// kNotResponding within that time, never a hang. The adapter link waits as
// long as the board's own waits instead (adapter_link.h).
class Link {
 public:
  virtual ~Link() = default;
  // block holds 1 to kMaxBlockLength bytes.
  virtual LinkStatus SendBlock(std::span<const std::uint8_t> block) = 0;
  // A block longer than max_length is a transmission error.
  virtual LinkStatus ReceiveBlock(std::vector<std::uint8_t>& block, std::size_t max_length) = 0;
  // The handheld's side says when it waits on the PC's user (for the next
  // request, or for the answer to a question) and when on the PC alone:
  // a link with a longer patience for the user keeps it to those waits.
  virtual void SetPatient(bool) {}
};

}  // namespace handheld
