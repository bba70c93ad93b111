// The block rules of a byte link, against a far end that is bytes in
// memory on the fake clock: what a good block looks like on the wire, each
// way a block can go wrong, and how long silence is waited for. Then the
// socket channel itself, whose waits are the system's.

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "block_rules.h"
#include "fake_clock.h"
#include "socket_link.h"

namespace {

using namespace handheld;
using Bytes = std::vector<std::uint8_t>;
using std::chrono::microseconds;
using std::chrono::milliseconds;

constexpr milliseconds kTimeout{200};

// The far end as the bytes it has sent and those it has received. A wait
// with nothing to read moves the clock to its end and times out, or says
// closed once the far end has closed.
class MemoryChannel : public ByteChannel {
 public:
  explicit MemoryChannel(test_support::FakeClock& clock) : clock_(clock) {}
  LinkStatus SendByte(std::uint8_t byte) override {
    if (closed) return LinkFailure(LinkError::kPortClosed, "closed");
    received.push_back(byte);
    if (byte == kReadyByte && on_ready) on_ready(++readies_);
    return LinkOk();
  }
  LinkStatus ReceiveByte(std::uint8_t& byte, microseconds first_wait) override {
    waits.push_back(first_wait);
    if (!sent.empty()) {
      byte = sent.front();
      sent.pop_front();
      return LinkOk();
    }
    if (closed) return LinkFailure(LinkError::kPortClosed, "closed");
    clock_.Advance(first_wait);
    return LinkFailure(LinkError::kNotResponding, "no byte");
  }
  microseconds Timeout() const override { return kTimeout; }

  std::deque<std::uint8_t> sent;  // by the far end, read next by the link
  Bytes received;                 // by the far end, from the link
  std::vector<microseconds> waits;
  bool closed = false;
  // Called with the count of readies so far, as each one is sent.
  std::function<void(std::size_t)> on_ready;

 private:
  test_support::FakeClock& clock_;
  std::size_t readies_ = 0;
};

class BlockRulesTest : public testing::Test {
 protected:
  void FarSends(const Bytes& bytes) { far_.sent.insert(far_.sent.end(), bytes.begin(), bytes.end()); }
  // What the link has written since the last look.
  Bytes FarReceives() {
    Bytes bytes;
    bytes.swap(far_.received);
    return bytes;
  }

  test_support::FakeClock clock_;
  MemoryChannel far_{clock_};
  ByteLink link_{far_, clock_, BlockPauses{}};
};

TEST_F(BlockRulesTest, TheCheckByteIsZeroMinusLengthAndData) {
  EXPECT_EQ(CheckByte(Bytes{0x01, 0x02}), 0xFB);  // 02h + 00h + 01h + 02h = 05h
  EXPECT_EQ(CheckByte(Bytes(256, 0x00)), 0xFF);   // length 0100h
  EXPECT_EQ(CheckByte(Bytes(3, 0xFF)), 0x00);     // 03h + 3 * FFh = 0 mod 256
}

TEST_F(BlockRulesTest, AGoodBlockEachWay) {
  FarSends({kReadyByte, 0xFB});
  ASSERT_TRUE(link_.SendBlock(Bytes{0x01, 0x02}).ok());
  EXPECT_EQ(FarReceives(), (Bytes{0xA5, 0x02, 0x00, 0x01, 0x02, 0xFB}));

  FarSends({0xA5, 0x03, 0x00, 0x20, 0x00, 0x03, 0xDA});
  Bytes block;
  ASSERT_TRUE(link_.ReceiveBlock(block, 3).ok());
  EXPECT_EQ(block, (Bytes{0x20, 0x00, 0x03}));
  EXPECT_EQ(FarReceives(), (Bytes{kReadyByte, 0xDA}));
  EXPECT_EQ(clock_.Elapsed(), microseconds(0));
}

TEST(BlockRules, EachFaultOfAReceivedBlockIsATransmissionErrorAndIsNotAcknowledged) {
  struct Case {
    const char* what;
    Bytes sent;
    std::size_t max_length;
  };
  const Case cases[] = {
      {"wrong start byte", {0x5A, 0x01, 0x00, 0x07, 0xF8}, 10},
      {"wrong check byte", {0xA5, 0x01, 0x00, 0x07, 0xF9}, 10},
      {"longer than the buffer", {0xA5, 0x0B, 0x00}, 10},
      {"empty block", {0xA5, 0x00, 0x00, 0x00}, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::FakeClock clock;
    MemoryChannel far(clock);
    ByteLink link(far, clock, BlockPauses{});
    far.sent.assign(c.sent.begin(), c.sent.end());
    Bytes block;
    LinkStatus status = link.ReceiveBlock(block, c.max_length);
    EXPECT_EQ(status.error, LinkError::kTransmission);
    EXPECT_FALSE(status.detail.empty());
    EXPECT_TRUE(block.empty());
    ASSERT_FALSE(far.received.empty());
    EXPECT_EQ(far.received[0], kReadyByte);
    // No acknowledgement, or one that is not the check byte that came.
    if (far.received.size() > 1) {
      EXPECT_NE(far.received[1], c.sent.back());
    }
  }
}

TEST(BlockRules, ASendFailsOnAWrongReadyOrAcknowledgement) {
  const Bytes answers[] = {{0x00}, {kReadyByte, 0x00}};
  for (const Bytes& answer : answers) {
    SCOPED_TRACE(testing::PrintToString(answer));
    test_support::FakeClock clock;
    MemoryChannel far(clock);
    ByteLink link(far, clock, BlockPauses{});
    far.sent.assign(answer.begin(), answer.end());
    EXPECT_EQ(link.SendBlock(Bytes{0x01}).error, LinkError::kTransmission);
  }
}

TEST_F(BlockRulesTest, SilenceIsNotRespondingAfterTheTimeoutAndAClosedEndAClosedPort) {
  Bytes block;
  EXPECT_EQ(link_.ReceiveBlock(block, 10).error, LinkError::kNotResponding);
  EXPECT_EQ(clock_.Elapsed(), kTimeout);
  EXPECT_EQ(link_.SendBlock(Bytes{0x01}).error, LinkError::kNotResponding);
  EXPECT_EQ(clock_.Elapsed(), 2 * kTimeout);
  // Silence in the middle of a block is the timeout too.
  FarSends({kStartByte, 0x02, 0x00, 0x11});
  EXPECT_EQ(link_.ReceiveBlock(block, 10).error, LinkError::kNotResponding);
  EXPECT_EQ(clock_.Elapsed(), 3 * kTimeout);

  far_.closed = true;
  EXPECT_EQ(link_.ReceiveBlock(block, 10).error, LinkError::kPortClosed);
  EXPECT_EQ(link_.SendBlock(Bytes{0x01}).error, LinkError::kPortClosed);
}

TEST_F(BlockRulesTest, AReadyIsOfferedAgainUntilTheTimeoutWhenNoBlockBegins) {
  ByteLink link(far_, clock_, BlockPauses{.reoffer_ready = milliseconds(50)});
  Bytes block;
  EXPECT_EQ(link.ReceiveBlock(block, 10).error, LinkError::kNotResponding);
  EXPECT_EQ(FarReceives(), Bytes(4, kReadyByte));
  EXPECT_EQ(clock_.Elapsed(), kTimeout);

  // A block that begins after the second offer is taken, and the wait
  // for it is the two offers' time.
  test_support::FakeClock clock;
  MemoryChannel far(clock);
  far.on_ready = [&far](std::size_t offers) {
    if (offers == 2) far.sent.assign({kStartByte, 0x01, 0x00, 0x07, 0xF8});
  };
  ByteLink offered(far, clock, BlockPauses{.reoffer_ready = milliseconds(50)});
  ASSERT_TRUE(offered.ReceiveBlock(block, 10).ok());
  EXPECT_EQ(block, Bytes{0x07});
  EXPECT_EQ(far.received, (Bytes{kReadyByte, kReadyByte, 0xF8}));
  EXPECT_EQ(clock.Elapsed(), milliseconds(50));
}

// The socket channel's own waits: silence is not responding after its
// timeout, and a far end that has closed is a closed port.
TEST(SocketChannel, SilenceIsNotRespondingAndAClosedEndAClosedPort) {
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
  constexpr milliseconds kShort{20};
  SocketLink link(fds[0], SystemClock(), kShort);
  auto started = std::chrono::steady_clock::now();
  Bytes block;
  EXPECT_EQ(link.ReceiveBlock(block, 10).error, LinkError::kNotResponding);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
  // The ready went out on the socket.
  std::uint8_t ready = 0;
  EXPECT_EQ(recv(fds[1], &ready, 1, MSG_DONTWAIT), 1);
  EXPECT_EQ(ready, kReadyByte);
  close(fds[1]);
  EXPECT_EQ(link.ReceiveBlock(block, 10).error, LinkError::kPortClosed);
}

}  // namespace
