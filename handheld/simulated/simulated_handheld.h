#pragma once
// The simulated handheld at work: the handheld role serving a StoreDrive,
// in this process for the default FT_PORT, or on a Unix socket for test
// rigs (ft --serve unix:PATH).

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "handheld_role.h"
#include "in_process_link.h"
#include "link.h"
#include "store_drive.h"

namespace handheld::simulated {

// How long the handheld waits for the PC's next block: long, because the
// PC may be asking its user whether to overwrite. A PC that goes away
// closes the link and ends the wait at once.
constexpr std::chrono::seconds kHandheldPatience{600};

// Serves one request after another until the link closes. A request that
// fails (a transmission error, a PC that stopped answering) is given up and
// the next one awaited.
void ServeUntilClosed(Link& link, protocol::Storage& storage);

// A simulated handheld on a thread of its own, at the far end of link().
class InProcessHandheld {
 public:
  InProcessHandheld(std::string store, std::optional<std::uint64_t> limit, std::chrono::microseconds pc_timeout);
  ~InProcessHandheld();
  InProcessHandheld(const InProcessHandheld&) = delete;
  InProcessHandheld& operator=(const InProcessHandheld&) = delete;
  Link& link() { return *pc_end_; }

 private:
  StoreDrive drive_;
  std::unique_ptr<InProcessLink> pc_end_;
  std::unique_ptr<InProcessLink> handheld_end_;
  std::thread server_;
};

// Listens at path and serves one connection after another, until a signal
// ends the process; it comes back only when it cannot go on, with error
// saying why. A connection that sends nothing for timeout before its first
// request, stops inside a request, or takes none of the bytes sent to it for
// timeout, is closed and the next one taken; only between requests (and
// while its user answers the overwrite question) does a PC have
// kHandheldPatience. The socket's name goes when a SIGTERM or SIGINT ends
// the process.
bool ServeUnixSocket(const std::string& path, const std::string& store, std::optional<std::uint64_t> limit,
                     std::chrono::microseconds timeout, std::string& error);

}  // namespace handheld::simulated
