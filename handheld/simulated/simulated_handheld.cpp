/*
 * Serves requests from a PC on a StoreDrive, either from a thread joined to its caller by a pair
 * of in-process links or over a Unix socket, one connection at a time.
 */
#include "simulated_handheld.h"

#include <unistd.h>

#include "socket_link.h"
#include "socket_removal.h"
#include "unix_socket.h"

namespace handheld::simulated {

void ServeUntilClosed(Link& link, protocol::Storage& storage) {
  while (protocol::ServeRequest(link, storage).error != LinkError::kPortClosed) {
  }
}

InProcessHandheld::InProcessHandheld(std::string store, std::optional<std::uint64_t> limit,
                                     std::chrono::microseconds pc_timeout)
    : drive_(std::move(store), limit) {
  auto [pc_end, handheld_end] = InProcessLink::Pair(pc_timeout, kHandheldPatience);
  pc_end_ = std::move(pc_end);
  handheld_end_ = std::move(handheld_end);
  // Started last, because the thread uses drive_ and handheld_end_ at once.
  server_ = std::thread([this] { ServeUntilClosed(*handheld_end_, drive_); });
}

InProcessHandheld::~InProcessHandheld() {
  // The close ends the server's loop; without it join could wait for good.
  pc_end_->Close();
  server_.join();
}

bool ServeUnixSocket(const std::string& path, const std::string& store, std::optional<std::uint64_t> limit,
                     std::chrono::microseconds timeout, std::string& error) {
  OpenedSocket listener = ListenUnixSocket(path);
  if (!listener.ok()) {
    error = listener.error;
    return false;
  }
  // Comes after the listen, since the socket must exist for its identity to be recorded.
  RemoveSocketOnSignal(path);
  StoreDrive drive(store, limit);
  while (true) {
    OpenedSocket connection = AcceptOwnersConnection(listener.fd.fd());
    if (!connection.ok()) {
      error = connection.error;
      return false;
    }
    SocketLink link(connection.fd.Release(), SystemClock(), timeout, kHandheldPatience);
    // A PC that stopped answering, or takes nothing of what it is sent, is
    // let go, so that the next one is served.
    LinkError ended = LinkError::kNone;
    // Other errors, such as a bad transmission, keep the connection for the next request.
    while (ended != LinkError::kPortClosed && ended != LinkError::kNotResponding) {
      ended = protocol::ServeRequest(link, drive).error;
    }
  }
}

}  // namespace handheld::simulated
