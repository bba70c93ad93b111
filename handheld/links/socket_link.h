#pragma once
// The byte link over a Unix stream socket, for test rigs: each byte written
// is one byte received, no clocks, no idle stream, no pauses. Bytes are
// gathered and written together before each wait, so that a block costs a
// few system calls, not one per byte.

#include <chrono>
#include <vector>

#include "block_rules.h"
#include "byte_channel.h"
#include "link.h"
#include "owned_fd.h"

namespace handheld {

class SocketChannel : public ByteChannel {
 public:
  // Takes over fd (closed with the channel). patience: how long the far end
  // may take to begin a block while the channel is told that it waits on the
  // far end's user (SetPatient), once the far end has sent anything at all;
  // before its first byte, inside a block and in every other wait, the
  // timeout holds.
  SocketChannel(int fd, Clock& clock, std::chrono::microseconds timeout,
                std::chrono::microseconds patience = std::chrono::microseconds(0))
      : fd_(fd), clock_(clock), timeout_(timeout), patience_(patience) {}
  ~SocketChannel() override;
  SocketChannel(const SocketChannel&) = delete;
  SocketChannel& operator=(const SocketChannel&) = delete;

  LinkStatus SendByte(std::uint8_t byte) override;
  LinkStatus ReceiveByte(std::uint8_t& byte, std::chrono::microseconds first_wait) override;
  std::chrono::microseconds Timeout() const override { return timeout_; }
  std::chrono::microseconds BlockStartTimeout() const override {
    return patient_ && heard_ && patience_ > timeout_ ? patience_ : timeout_;
  }
  LinkStatus Flush() override;
  // Whether the next block start may take the patience (between requests,
  // and while the far end asks its user a question).
  void SetPatient(bool patient) { patient_ = patient; }

 private:
  platform::OwnedFd fd_;
  Clock& clock_;
  std::chrono::microseconds timeout_;
  std::chrono::microseconds patience_;
  bool heard_ = false;  // a byte has come from the far end
  bool patient_ = true;
  std::vector<std::uint8_t> outgoing_;
  std::vector<std::uint8_t> incoming_;
  std::size_t next_ = 0;
};

// The socket channel with the block rules.
class SocketLink : public Link {
 public:
  SocketLink(int fd, Clock& clock, std::chrono::microseconds timeout,
             std::chrono::microseconds patience = std::chrono::microseconds(0))
      : channel_(fd, clock, timeout, patience), link_(channel_, clock, BlockPauses{}) {}
  LinkStatus SendBlock(std::span<const std::uint8_t> block) override { return link_.SendBlock(block); }
  LinkStatus ReceiveBlock(std::vector<std::uint8_t>& block, std::size_t max_length) override {
    return link_.ReceiveBlock(block, max_length);
  }
  void SetPatient(bool patient) override { channel_.SetPatient(patient); }
  ByteChannel& channel() { return channel_; }

 private:
  SocketChannel channel_;
  ByteLink link_;
};

}  // namespace handheld
