#include "simulated_handheld.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "socket_link.h"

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
  server_ = std::thread([this] { ServeUntilClosed(*handheld_end_, drive_); });
}

InProcessHandheld::~InProcessHandheld() {
  pc_end_->Close();
  server_.join();
}

bool ServeUnixSocket(const std::string& path, const std::string& store, std::optional<std::uint64_t> limit,
                     std::string& error) {
  int listener = ListenUnixSocket(path, error);
  if (listener < 0) return false;
  StoreDrive drive(store, limit);
  while (true) {
    int connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      error = std::strerror(errno);
      close(listener);
      return false;
    }
    SocketLink link(connection, SystemClock(), kHandheldPatience);
    ServeUntilClosed(link, drive);
  }
}

}  // namespace handheld::simulated
