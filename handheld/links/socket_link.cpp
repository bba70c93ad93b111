#include "socket_link.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace handheld {

namespace {

bool MakeAddress(const std::string& path, sockaddr_un& address, std::string& error) {
  address = {};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address.sun_path) {
    error = "the socket path is empty or too long";
    return false;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// Anything but a refused connection counts as a listener, a full backlog too.
bool SomeoneListens(const sockaddr_un& address) {
  int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (probe < 0) return false;
  bool listens = connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ||
                 (errno != ECONNREFUSED && errno != ENOENT);
  close(probe);
  return listens;
}

}  // namespace

SocketChannel::~SocketChannel() {
  Flush();
  if (fd_ >= 0) close(fd_);
}

LinkStatus SocketChannel::SendByte(std::uint8_t byte) {
  outgoing_.push_back(byte);
  if (outgoing_.size() >= 65536) return Flush();
  return LinkOk();
}

LinkStatus SocketChannel::Flush() {
  std::size_t sent = 0;
  while (sent < outgoing_.size()) {
    ssize_t n = send(fd_, outgoing_.data() + sent, outgoing_.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd ready{fd_, POLLOUT, 0};
      int waited = poll(&ready, 1, static_cast<int>(timeout_.count() / 1000) + 1);
      if (waited == 0) {
        outgoing_.clear();
        return LinkFailure(LinkError::kNotResponding, "the other end takes no bytes");
      }
      continue;
    }
    if (n <= 0) {
      outgoing_.clear();
      return LinkFailure(LinkError::kPortClosed, std::string("the socket: ") + std::strerror(errno));
    }
    sent += static_cast<std::size_t>(n);
  }
  outgoing_.clear();
  return LinkOk();
}

LinkStatus SocketChannel::ReceiveByte(std::uint8_t& byte, std::chrono::microseconds first_wait) {
  // What we sent goes out before we take an answer, even one already here.
  LinkStatus status = Flush();
  if (!status.ok()) return status;
  if (next_ < incoming_.size()) {
    byte = incoming_[next_++];
    return LinkOk();
  }
  auto deadline = clock_.Now() + first_wait;
  incoming_.resize(65536);
  while (true) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock_.Now()).count();
    if (left < 0) left = 0;
    pollfd ready{fd_, POLLIN, 0};
    int waited = poll(&ready, 1, static_cast<int>(left));
    if (waited < 0 && errno == EINTR) continue;
    if (waited == 0) {
      incoming_.clear();
      next_ = 0;
      return LinkFailure(LinkError::kNotResponding, "no byte within the timeout");
    }
    ssize_t n = recv(fd_, incoming_.data(), incoming_.size(), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      incoming_.clear();
      next_ = 0;
      return LinkFailure(LinkError::kPortClosed, n == 0 ? "the other end has closed"
                                                        : std::string("the socket: ") + std::strerror(errno));
    }
    incoming_.resize(static_cast<std::size_t>(n));
    next_ = 1;
    byte = incoming_[0];
    return LinkOk();
  }
}

int ConnectUnixSocket(const std::string& path, std::string& error) {
  sockaddr_un address;
  if (!MakeAddress(path, address, error)) return -1;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = std::strerror(errno);
    return -1;
  }
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    error = std::strerror(errno);
    close(fd);
    return -1;
  }
  return fd;
}

int ListenUnixSocket(const std::string& path, std::string& error) {
  sockaddr_un address;
  if (!MakeAddress(path, address, error)) return -1;
  // Only a socket is replaced, never a file that happens to have the name,
  // and only one that nobody answers on: taking a live server's name would
  // leave that server running where no one can reach it.
  struct stat info {};
  if (lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) {
    if (SomeoneListens(address)) {
      error = std::string(std::strerror(EADDRINUSE)) + " (a handheld already serves there)";
      return -1;
    }
    unlink(path.c_str());
  }
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = std::strerror(errno);
    return -1;
  }
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 4) != 0) {
    error = std::strerror(errno);
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace handheld
