#include "socket_link.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace handheld {

SocketChannel::~SocketChannel() {
  Flush();  // the descriptor closes after
}

LinkStatus SocketChannel::SendByte(std::uint8_t byte) {
  outgoing_.push_back(byte);
  if (outgoing_.size() >= 65536) return Flush();
  return LinkOk();
}

// The timeout bounds a wait in which the far end takes nothing: it starts
// again whenever some bytes have gone, so that a long write to a slow
// reader goes through and one to a reader that stopped fails. The sends
// never block, whatever the socket's mode, so that the wait is always here.
LinkStatus SocketChannel::Flush() {
  std::size_t sent = 0;
  auto deadline = clock_.Now() + timeout_;
  while (sent < outgoing_.size()) {
    ssize_t n = send(fd_.fd(), outgoing_.data() + sent, outgoing_.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - clock_.Now()).count();
      if (left <= 0) {
        outgoing_.clear();
        return LinkFailure(LinkError::kNotResponding, "the other end takes no bytes");
      }
      pollfd ready{fd_.fd(), POLLOUT, 0};
      poll(&ready, 1, static_cast<int>(left));  // room, the deadline or a signal: the send tells which
      continue;
    }
    if (n <= 0) {
      outgoing_.clear();
      return LinkFailure(LinkError::kPortClosed, std::string("the socket: ") + std::strerror(errno));
    }
    sent += static_cast<std::size_t>(n);
    deadline = clock_.Now() + timeout_;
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
    pollfd ready{fd_.fd(), POLLIN, 0};
    int waited = poll(&ready, 1, static_cast<int>(left));
    if (waited < 0 && errno == EINTR) continue;
    if (waited == 0) {
      incoming_.clear();
      next_ = 0;
      return LinkFailure(LinkError::kNotResponding, "no byte within the timeout");
    }
    ssize_t n = recv(fd_.fd(), incoming_.data(), incoming_.size(), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      incoming_.clear();
      next_ = 0;
      return LinkFailure(LinkError::kPortClosed, n == 0 ? "the other end has closed"
                                                        : std::string("the socket: ") + std::strerror(errno));
    }
    incoming_.resize(static_cast<std::size_t>(n));
    heard_ = true;
    next_ = 1;
    byte = incoming_[0];
    return LinkOk();
  }
}

}  // namespace handheld
