// The block rules of a byte link, against a far end that is raw bytes on a
// socket: what a good block looks like on the wire, and each way a block
// can go wrong.

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <vector>

#include <gtest/gtest.h>

#include "block_rules.h"
#include "socket_link.h"

namespace {

using namespace handheld;
using Bytes = std::vector<std::uint8_t>;

constexpr std::chrono::milliseconds kTimeout{200};

class BlockRulesTest : public testing::Test {
 protected:
  void SetUp() override {
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    link_.emplace(fds[0], SystemClock(), kTimeout);
    far_ = fds[1];
  }
  void TearDown() override {
    if (far_ >= 0) close(far_);
  }
  void FarSends(const Bytes& bytes) { ASSERT_EQ(write(far_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
  // What the link has written, as far as it has.
  Bytes FarReceives() {
    Bytes bytes(70000);
    ssize_t n = recv(far_, bytes.data(), bytes.size(), MSG_DONTWAIT);
    bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return bytes;
  }

  std::optional<SocketLink> link_;
  int far_ = -1;
};

TEST_F(BlockRulesTest, TheCheckByteIsZeroMinusLengthAndData) {
  EXPECT_EQ(CheckByte(Bytes{0x01, 0x02}), 0xFB);  // 02h + 00h + 01h + 02h = 05h
  EXPECT_EQ(CheckByte(Bytes(256, 0x00)), 0xFF);   // length 0100h
  EXPECT_EQ(CheckByte(Bytes(3, 0xFF)), 0x00);     // 03h + 3 * FFh = 0 mod 256
}

TEST_F(BlockRulesTest, AGoodBlockEachWay) {
  FarSends({kReadyByte});
  // The acknowledgement is written before the send is asked for: a socket keeps it.
  FarSends({0xFB});
  ASSERT_TRUE(link_->SendBlock(Bytes{0x01, 0x02}).ok());
  EXPECT_EQ(FarReceives(), (Bytes{0xA5, 0x02, 0x00, 0x01, 0x02, 0xFB}));

  FarSends({0xA5, 0x03, 0x00, 0x20, 0x00, 0x03, 0xDA});
  Bytes block;
  ASSERT_TRUE(link_->ReceiveBlock(block, 3).ok());
  EXPECT_EQ(block, (Bytes{0x20, 0x00, 0x03}));
  EXPECT_EQ(FarReceives(), (Bytes{kReadyByte, 0xDA}));
}

TEST_F(BlockRulesTest, EachFaultOfAReceivedBlockIsATransmissionErrorAndIsNotAcknowledged) {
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
    FarSends(c.sent);
    Bytes block;
    LinkStatus status = link_->ReceiveBlock(block, c.max_length);
    EXPECT_EQ(status.error, LinkError::kTransmission);
    EXPECT_FALSE(status.detail.empty());
    EXPECT_TRUE(block.empty());
    Bytes answered = FarReceives();
    ASSERT_FALSE(answered.empty());
    EXPECT_EQ(answered[0], kReadyByte);
    // No acknowledgement, or one that is not the check byte that came.
    if (answered.size() > 1) {
      EXPECT_NE(answered[1], c.sent.back());
    }
    SetUp();
  }
}

TEST_F(BlockRulesTest, ASendFailsOnAWrongReadyOrAcknowledgement) {
  FarSends({0x00});
  EXPECT_EQ(link_->SendBlock(Bytes{0x01}).error, LinkError::kTransmission);
  SetUp();
  FarSends({kReadyByte, 0x00});
  EXPECT_EQ(link_->SendBlock(Bytes{0x01}).error, LinkError::kTransmission);
}

TEST_F(BlockRulesTest, SilenceIsNotRespondingAndAClosedEndAClosedPort) {
  auto started = std::chrono::steady_clock::now();
  Bytes block;
  EXPECT_EQ(link_->ReceiveBlock(block, 10).error, LinkError::kNotResponding);
  EXPECT_EQ(link_->SendBlock(Bytes{0x01}).error, LinkError::kNotResponding);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
  close(far_);
  far_ = -1;
  EXPECT_EQ(link_->ReceiveBlock(block, 10).error, LinkError::kPortClosed);
}

}  // namespace
