// The adapter link against the simulated board on a pseudo-terminal: the
// serial set-up, getting in step, the block commands, the board's refusals,
// an unplugged board. The deadlines are tested on the fake clock
// (handheld_links/adapter_deadlines_test.cpp).

// Test label: threaded

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <vector>

#include "adapter_bytes.h"
#include "adapter_port.h"
#include "board_simulator.h"

namespace adapter_sim {
namespace {

using Bytes = std::vector<std::uint8_t>;
using handheld::AdapterOpenFailure;
using handheld::AdapterOpening;
using handheld::LinkError;
using handheld::LinkStatus;

// A handheld that hands back each block it was given; with nothing to give it
// does not answer, which the board reports as NAK 1.
class EchoHandheld : public BoardHandheld {
 public:
  std::uint8_t TakeBlock(std::span<const std::uint8_t> block) override {
    std::lock_guard<std::mutex> lock(mutex_);
    blocks_.emplace_back(block.begin(), block.end());
    return 0;
  }
  std::uint8_t GiveBlock(std::vector<std::uint8_t>& block) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (blocks_.empty()) return handheld::kBoardNakTimeout;
    block = std::move(blocks_.front());
    blocks_.pop_front();
    return 0;
  }
  // The board starts a session on its own thread.
  int sessions() const { return sessions_.load(); }
  void StartSession() override { ++sessions_; }

 private:
  std::mutex mutex_;
  std::deque<Bytes> blocks_;
  std::atomic<int> sessions_{0};
};

Bytes Pattern(std::size_t length) {
  Bytes block(length);
  for (std::size_t i = 0; i < length; ++i) block[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
  return block;
}

class AdapterLinkTest : public ::testing::Test {
 protected:
  AdapterOpening Open(BoardFaults faults = {}) {
    board_ = std::make_unique<BoardSimulator>(handheld_, faults);
    std::string error;
    EXPECT_TRUE(board_->Start(error)) << error;
    return handheld::OpenAdapter(board_->DevicePath(), std::chrono::seconds(5));
  }

  EchoHandheld handheld_;
  std::unique_ptr<BoardSimulator> board_;
};

TEST_F(AdapterLinkTest, BlocksGoThereAndBackByteForByte) {
  // The firmware's pause before each block's start byte goes to the handheld,
  // scaled down: it is no concern of the bytes, and eight blocks would wait
  // 0.4 s for it.
  BoardFaults faults;
  faults.times.after_ready = std::chrono::milliseconds(5);
  AdapterOpening opening = Open(faults);
  ASSERT_NE(opening.link, nullptr) << opening.message;
  EXPECT_EQ(opening.link->packet_size(), 60u);
  Bytes every_value(256);
  for (int i = 0; i < 256; ++i) every_value[i] = static_cast<std::uint8_t>(i);
  const Bytes escaped_only = {0x10, 0x16, 0x18, 0x03, 0x15, 0x10, 0x10};
  for (const Bytes& block : {Pattern(1), Pattern(59), Pattern(60), Pattern(61), every_value, escaped_only,
                             Pattern(28672), Pattern(65535)}) {
    SCOPED_TRACE(block.size());
    LinkStatus sent = opening.link->SendBlock(block);
    ASSERT_TRUE(sent.ok()) << sent.detail;
    Bytes back;
    LinkStatus received = opening.link->ReceiveBlock(back, 65535);
    ASSERT_TRUE(received.ok()) << received.detail;
    EXPECT_EQ(back, block);
  }
  // The board's serial input never overflowed: ft waited for each ACK.
  EXPECT_EQ(board_->LostBytes(), 0);
  // One opening of the port, one session of the handheld behind the board.
  EXPECT_EQ(handheld_.sessions(), 1);
}

TEST_F(AdapterLinkTest, PacketsAreAsLongAsTheBoardSays) {
  BoardFaults faults;
  faults.packet_size = 16;  // the board refuses a longer packet as an overflow
  AdapterOpening opening = Open(faults);
  ASSERT_NE(opening.link, nullptr) << opening.message;
  EXPECT_EQ(opening.link->packet_size(), 16u);
  Bytes block = Pattern(1000), back;
  ASSERT_TRUE(opening.link->SendBlock(block).ok());
  ASSERT_TRUE(opening.link->ReceiveBlock(back, 65535).ok());
  EXPECT_EQ(back, block);
}

TEST_F(AdapterLinkTest, NoBlockOfNothingOrOfMoreThanTheLengthCanSay) {
  AdapterOpening opening = Open();
  ASSERT_NE(opening.link, nullptr) << opening.message;
  EXPECT_EQ(opening.link->SendBlock({}).error, LinkError::kTransmission);
  EXPECT_EQ(opening.link->SendBlock(Pattern(65536)).error, LinkError::kTransmission);
  // Nothing reached the board: the link goes on.
  Bytes block = Pattern(5), back;
  ASSERT_TRUE(opening.link->SendBlock(block).ok());
  ASSERT_TRUE(opening.link->ReceiveBlock(back, 100).ok());
  EXPECT_EQ(back, block);
}

TEST_F(AdapterLinkTest, ABlockLongerThanWantedIsStoppedWithCan) {
  AdapterOpening opening = Open();
  ASSERT_NE(opening.link, nullptr) << opening.message;
  ASSERT_TRUE(opening.link->SendBlock(Pattern(5000)).ok());
  Bytes back;
  LinkStatus status = opening.link->ReceiveBlock(back, 1000);
  EXPECT_EQ(status.error, LinkError::kTransmission);
  EXPECT_NE(status.detail.find("longer than 1000"), std::string::npos) << status.detail;
  // The board stopped the block on CAN and answered the SYN after it, so the
  // next one comes through.
  Bytes block = Pattern(300);
  ASSERT_TRUE(opening.link->SendBlock(block).ok());
  ASSERT_TRUE(opening.link->ReceiveBlock(back, 1000).ok());
  EXPECT_EQ(back, block);
}

TEST_F(AdapterLinkTest, EachNakCodeBecomesOneOfTheLinksErrors) {
  struct Case {
    std::uint8_t code;
    LinkError error;
    const char* says;
  };
  const Case cases[] = {
      {1, LinkError::kNotResponding, "the adapter board timed out waiting for the handheld"},
      {2, LinkError::kTransmission, "NAK 2, cancelled"},
      {3, LinkError::kTransmission, "NAK 3, unexpected byte"},
      {4, LinkError::kTransmission, "NAK 4, overflow"},
      {5, LinkError::kTransmission, "NAK 5, synchronisation error"},
      {6, LinkError::kTransmission, "NAK 6, checksum error"},
      {9, LinkError::kTransmission, "NAK 9, unknown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.code));
    BoardFaults faults;
    faults.nak_step = Step::kReceiveStart;
    faults.nak_code = c.code;
    faults.nak_block = 1;
    AdapterOpening opening = Open(faults);
    ASSERT_NE(opening.link, nullptr) << opening.message;
    ASSERT_TRUE(opening.link->SendBlock(Pattern(10)).ok());
    Bytes back;
    LinkStatus status = opening.link->ReceiveBlock(back, 100);
    EXPECT_EQ(status.error, c.error);
    EXPECT_NE(status.detail.find(c.says), std::string::npos) << status.detail;
    // A refusal leaves the board ready for the next command.
    EXPECT_TRUE(opening.link->ReceiveBlock(back, 100).ok());
  }
}

TEST_F(AdapterLinkTest, ARefusalAtEachStepOfABlockEndsThatBlock) {
  struct Case {
    Step step;
    int block;  // 0 sends, 1 receives
  };
  const Case cases[] = {{Step::kSendLength, 0}, {Step::kSendPacket, 0}, {Step::kSendEnd, 0},
                        {Step::kReceiveStart, 1}, {Step::kReceiveMiddle, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.step));
    BoardFaults faults;
    faults.nak_step = c.step;
    faults.nak_code = handheld::kBoardNakChecksum;
    faults.nak_block = c.block;
    AdapterOpening opening = Open(faults);
    ASSERT_NE(opening.link, nullptr) << opening.message;
    LinkStatus sent = opening.link->SendBlock(Pattern(1000));
    Bytes back;
    LinkStatus received = c.block == 1 ? opening.link->ReceiveBlock(back, 65535) : sent;
    if (c.block == 1) {
      ASSERT_TRUE(sent.ok()) << sent.detail;
    }
    EXPECT_EQ(received.error, LinkError::kTransmission);
    EXPECT_NE(received.detail.find("NAK 6"), std::string::npos) << received.detail;
  }
}

TEST_F(AdapterLinkTest, ANak1SaysWhichSideTheBoardWaitedFor) {
  BoardFaults faults;
  faults.times.data_wait = std::chrono::milliseconds(100);
  faults.lose_data_byte = 70;  // in the second packet
  AdapterOpening opening = Open(faults);
  ASSERT_NE(opening.link, nullptr) << opening.message;
  LinkStatus sent = opening.link->SendBlock(Pattern(200));
  EXPECT_EQ(sent.error, LinkError::kTransmission);
  EXPECT_EQ(sent.detail, "the adapter board timed out waiting for this PC (bytes lost on the serial line)");

  faults = {};
  faults.nak_step = Step::kSendEnd;
  faults.nak_code = handheld::kBoardNakTimeout;
  opening = Open(faults);
  ASSERT_NE(opening.link, nullptr) << opening.message;
  sent = opening.link->SendBlock(Pattern(200));
  EXPECT_EQ(sent.error, LinkError::kNotResponding);
  EXPECT_EQ(sent.detail, "the adapter board timed out waiting for the handheld");
}

TEST_F(AdapterLinkTest, ANak1AfterTheEtxIsThatBlocksFailure) {
  BoardFaults faults;
  faults.takes_no_acknowledgement = true;
  faults.times.handheld_edge = std::chrono::milliseconds(200);
  AdapterOpening opening = Open(faults);
  ASSERT_NE(opening.link, nullptr) << opening.message;
  ASSERT_TRUE(opening.link->SendBlock(Pattern(10)).ok());
  ASSERT_TRUE(opening.link->SendBlock(Pattern(20)).ok());
  Bytes back;
  ASSERT_TRUE(opening.link->ReceiveBlock(back, 100).ok());
  // The next command meets the NAK 1 that the handheld's silence brought,
  // and takes it for what it is, not for the refusal of its own block.
  LinkStatus status = opening.link->ReceiveBlock(back, 100);
  EXPECT_EQ(status.error, LinkError::kNotResponding);
  EXPECT_NE(status.detail.find("did not take the acknowledgement"), std::string::npos) << status.detail;
  EXPECT_EQ(opening.link->SendBlock(Pattern(5)).error, LinkError::kNotResponding);
}

TEST_F(AdapterLinkTest, TheBoardsResetOnOpeningIsWaitedOut) {
  // Two SYNs go unanswered; how long a boot the first window waits out is
  // on the fake clock (adapter_deadlines_test).
  BoardFaults faults;
  faults.reset_time = std::chrono::milliseconds(150);
  AdapterOpening opening = Open(faults);
  ASSERT_NE(opening.link, nullptr) << opening.message;
  EXPECT_EQ(board_->Openings(), 1);
  Bytes block = Pattern(100), back;
  ASSERT_TRUE(opening.link->SendBlock(block).ok());
  ASSERT_TRUE(opening.link->ReceiveBlock(back, 65535).ok());
  EXPECT_EQ(back, block);
}

TEST_F(AdapterLinkTest, TheHandheldNotAnsweringWaitIsNotResponding) {
  BoardFaults faults;
  faults.nak_step = Step::kWait;
  faults.nak_code = handheld::kBoardNakTimeout;
  faults.nak_block = -1;  // Wait comes before any block
  AdapterOpening opening = Open(faults);
  EXPECT_EQ(opening.link, nullptr);
  EXPECT_EQ(opening.failure, AdapterOpenFailure::kHandheld);
  EXPECT_EQ(opening.status.error, LinkError::kNotResponding);
}

TEST_F(AdapterLinkTest, AnotherFirmwareNamesTheOneToFlash) {
  BoardFaults faults;
  faults.version_high = 2;
  faults.version_low = 0;
  AdapterOpening opening = Open(faults);
  EXPECT_EQ(opening.link, nullptr);
  EXPECT_EQ(opening.failure, AdapterOpenFailure::kBoard);
  EXPECT_NE(opening.message.find("runs firmware 2.0"), std::string::npos) << opening.message;
  EXPECT_NE(opening.message.find("flash the adapter firmware 1.2"), std::string::npos) << opening.message;
}

TEST_F(AdapterLinkTest, ABoardUnpluggedInTheMiddleOfABlockIsReportedAtOnce) {
  for (Step step : {Step::kSendPacket, Step::kReceiveMiddle}) {
    SCOPED_TRACE(static_cast<int>(step));
    BoardFaults faults;
    faults.unplug_step = step;
    faults.unplug_block = step == Step::kSendPacket ? 0 : 1;
    AdapterOpening opening = Open(faults);
    ASSERT_NE(opening.link, nullptr) << opening.message;
    LinkStatus status = opening.link->SendBlock(Pattern(3000));
    Bytes back;
    if (status.ok()) status = opening.link->ReceiveBlock(back, 65535);
    EXPECT_EQ(status.error, LinkError::kPortClosed);
    EXPECT_NE(status.detail.find("went away"), std::string::npos) << status.detail;
    EXPECT_TRUE(back.empty());
    // The link stays failed rather than read on.
    EXPECT_EQ(opening.link->ReceiveBlock(back, 65535).error, LinkError::kPortClosed);
  }
}

}  // namespace
}  // namespace adapter_sim
