// The adapter board's replies as ft might get them: any bytes. The first two
// bytes choose what ft asks (each bit of the first a block to receive or to
// send, the second the lengths); the rest is everything the board answers,
// from its SYN on. Rules: nothing hangs or overruns; a start that succeeds
// has a packet size of 1 to 60; every block sent goes out as SOH 04, its
// length, then packets no longer than that size, each after an ACK; a block
// received is 1 to max_length bytes and is exactly what the reply carried
// between STX and ETX with its escapes undone.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "adapter_bytes.h"
#include "adapter_link.h"
#include "fuzz_check.h"
#include "fuzz_link.h"

namespace {

using handheld::SerialRead;

// The board's replies from memory; what ft writes is kept. Once the replies
// are used up the board no longer answers: each wait runs out on the fake
// clock at once, so nothing sleeps.
class ReplayChannel : public handheld::SerialChannel {
 public:
  ReplayChannel(const std::uint8_t* data, std::size_t size, fuzz_link::FakeClock& clock)
      : replies_(data, size), clock_(clock) {}

  SerialRead Read(std::uint8_t& byte, std::chrono::milliseconds wait) override {
    if (next_ == replies_.size()) {
      clock_.Advance(wait);
      return SerialRead::kTimeout;
    }
    byte = replies_[next_++];
    return SerialRead::kByte;
  }
  bool Write(std::span<const std::uint8_t> bytes, std::chrono::milliseconds) override {
    written.insert(written.end(), bytes.begin(), bytes.end());
    writes.push_back(bytes.size());
    return true;
  }
  void DiscardInput() override {}
  // The replies go on after a reset as before it.
  bool Reset() override { return true; }

  std::size_t consumed() const { return next_; }
  std::span<const std::uint8_t> replies() const { return replies_; }
  std::vector<std::uint8_t> written;
  std::vector<std::size_t> writes;  // the length of each write

 private:
  std::span<const std::uint8_t> replies_;
  fuzz_link::FakeClock& clock_;
  std::size_t next_ = 0;
};

// STX, the block with its escapes, ETX: what the board sends for block.
std::vector<std::uint8_t> Framed(const std::vector<std::uint8_t>& block) {
  std::vector<std::uint8_t> framed = {handheld::kBoardStx};
  for (std::uint8_t byte : block) {
    if (handheld::IsBoardEscaped(byte)) framed.push_back(handheld::kBoardDle);
    framed.push_back(byte);
  }
  framed.push_back(handheld::kBoardEtx);
  return framed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t plan = data[0];
  const std::size_t length = 1 + data[1] * 3u;
  fuzz_link::FakeClock clock;
  auto owned = std::make_unique<ReplayChannel>(data + 2, size - 2, clock);
  ReplayChannel& channel = *owned;
  handheld::AdapterLink link(std::move(owned), "/dev/fuzz", clock, std::chrono::seconds(5));

  handheld::AdapterStarted started = link.Start();
  if (started.failure != handheld::AdapterStartFailure::kNone) {
    FUZZ_CHECK(!started.status.ok() && !started.message.empty(), "a failed start without a reason");
    FUZZ_CHECK(!link.SendBlock(std::vector<std::uint8_t>(3, 0)).ok(), "a block sent on a board that did not start");
    return 0;
  }
  FUZZ_CHECK(link.packet_size() >= 1 && link.packet_size() <= handheld::kBoardMaxPacket, "a packet size out of range");
  handheld::LinkStatus status;

  for (int step = 0; step < 8; ++step) {
    const bool receive = plan & (1u << step);
    std::size_t written_before = channel.written.size();
    std::size_t writes_before = channel.writes.size();
    std::size_t consumed_before = channel.consumed();
    if (receive) {
      std::vector<std::uint8_t> block;
      status = link.ReceiveBlock(block, length);
      if (status.ok()) {
        FUZZ_CHECK(!block.empty() && block.size() <= length, "a received block of the wrong length");
        std::vector<std::uint8_t> framed = Framed(block);
        auto reply = channel.replies().subspan(consumed_before, channel.consumed() - consumed_before);
        FUZZ_CHECK(std::vector<std::uint8_t>(reply.begin(), reply.end()) == framed,
                   "a block other than the one the reply carried");
      }
    } else {
      std::vector<std::uint8_t> block(length);
      for (std::size_t i = 0; i < length; ++i) block[i] = static_cast<std::uint8_t>(i * 31 + step);
      status = link.SendBlock(block);
      std::span<const std::uint8_t> out(channel.written.data() + written_before,
                                        channel.written.size() - written_before);
      if (!out.empty()) {
        FUZZ_CHECK(out.size() >= 4 && out[0] == handheld::kBoardSoh && out[1] == handheld::kBoardSendBlock &&
                       (out[2] | out[3] << 8) == static_cast<int>(length),
                   "a block sent without its command and length");
        std::size_t data_sent = 0;
        for (std::size_t w = writes_before + 1; w < channel.writes.size(); ++w) {
          FUZZ_CHECK(channel.writes[w] <= link.packet_size(), "a packet longer than the board takes");
          data_sent += channel.writes[w];
        }
        FUZZ_CHECK(std::equal(out.begin() + 4, out.end(), block.begin()), "data other than the block's");
        if (status.ok()) FUZZ_CHECK(data_sent == length, "a block sent in part reported as sent");
      }
    }
  }
  return 0;
}
