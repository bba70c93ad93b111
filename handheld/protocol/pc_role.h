#pragma once
// The PC's side of the protocol: list, fetch and send, each one exchange of
// blocks over a link. No I/O of its own: the file's bytes come from a
// SendSource and go to a FetchTarget, the overwrite question and the
// progress are the caller's.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "link.h"
#include "messages.h"

namespace handheld::protocol {

enum class Outcome {
  kDone,
  kLinkFailed,          // the link's status says why
  kUnexpectedAnswer,    // an answer the protocol does not have (a transmission error)
  kNotFound,            // fetch: no such file on the handheld
  kInvalidDestination,  // send: the handheld answered 10h
  kNotStored,           // send: the final answer was not 20h (disk full, no such folder)
  kDeclined,            // send: the file exists and the caller kept it
  kTooLarge,            // send: over 32 MiB, nothing was sent
  kLocalFailure,        // the PC's own file could not be read or written
  kSourceChanged,       // send: the PC's file changed while it was sent; its last block was kept back
  kNoRoom,              // fetch: the PC has no room for the length announced; nothing was written
};

struct Result {
  Outcome outcome = Outcome::kDone;
  LinkStatus link;     // with kLinkFailed
  std::string detail;  // a reason for the message, when there is one
  // Send: the link failed after the handheld had taken every data block, so
  // the file may be stored although its last answer never came.
  bool maybe_stored = false;
  // The PC stopped the exchange itself in the middle (its file could not be
  // read, or changed): the handheld is left inside it.
  bool broken_off = false;
  bool ok() const { return outcome == Outcome::kDone; }
};

using ProgressFunction = std::function<void(std::uint64_t done, std::uint64_t total)>;
// Asked when the handheld says the file exists: true to write over it.
using OverwriteQuestion = std::function<bool()>;

// Where a fetched file goes. HasRoom is asked with the handheld's answer,
// before anything is written; Begin comes next, Finish only when every byte
// has arrived and the exchange is over; after any failure Abandon is called
// instead, so that nothing half-written stays.
class FetchTarget {
 public:
  virtual ~FetchTarget() = default;
  // False when the PC cannot take a file of that length.
  virtual bool HasRoom(const FileFacts&) { return true; }
  virtual bool Begin(const FileFacts& facts, std::string& error) = 0;
  virtual bool Write(std::span<const std::uint8_t> data, std::string& error) = 0;
  virtual bool Finish(std::string& error) = 0;
  virtual void Abandon() = 0;
};

// Where a sent file comes from: Read fills all of data (the file's length
// was given with the request); false when it cannot. Unchanged is asked
// before the last data block goes out: a file written to meanwhile would
// arrive torn, so it is not finished.
class SendSource {
 public:
  virtual ~SendSource() = default;
  virtual bool Read(std::span<std::uint8_t> data, std::string& error) = 0;
  virtual bool Unchanged() { return true; }
};

// The names that match pattern (e.g. C:\*.*), as the handheld gives them.
Result ListFiles(Link& link, std::string_view pattern, std::vector<std::string>& names);

// A length over 32 MiB (kTooLarge) or one the target has no room for
// (kNoRoom) is refused before anything is written. The protocol has no way
// to decline after the first answer, so the exchange is broken off there.
// No block is taken that would bring the bytes past the length announced.
Result FetchFile(Link& link, std::string_view path, FetchTarget& target, const ProgressFunction& progress);

Result SendFile(Link& link, std::string_view path, const FileFacts& facts, SendSource& source,
                const OverwriteQuestion& overwrite, const ProgressFunction& progress);

}  // namespace handheld::protocol
