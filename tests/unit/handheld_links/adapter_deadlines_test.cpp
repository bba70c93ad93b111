// The adapter link's deadlines over a serial line in memory on the fake
// clock: a silent board, a board that falls silent, a block stopped with
// CAN, a board unplugged in the middle. No test here waits in real time.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "adapter_link.h"
#include "memory_serial.h"

namespace handheld {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using Bytes = std::vector<std::uint8_t>;

class AdapterDeadlinesTest : public ::testing::Test {
 protected:
  // A link over a board that answers the start as firmware 1.2 does and
  // every other write as board says.
  AdapterLink& Link(MemorySerial::Board board) {
    auto owned = std::make_unique<MemorySerial>(clock_, std::move(board));
    line_ = owned.get();
    link_ = std::make_unique<AdapterLink>(std::move(owned), "/dev/ttyTEST", clock_);
    return *link_;
  }
  AdapterLink& StartedLink(MemorySerial::Board rest) {
    AdapterLink& link = Link([rest](std::span<const std::uint8_t> written, MemorySerial& line) {
      if (!AnswerStart(written, line)) rest(written, line);
    });
    LinkStatus status;
    std::string message;
    EXPECT_EQ(link.Start(status, message), AdapterStartFailure::kNone) << message;
    return link;
  }

  test_support::FakeClock clock_;
  MemorySerial* line_ = nullptr;
  std::unique_ptr<AdapterLink> link_;
};

TEST_F(AdapterDeadlinesTest, ASilentBoardIsGivenTenSynsAndThenNamed) {
  AdapterLink& link = Link([](std::span<const std::uint8_t>, MemorySerial&) {});
  LinkStatus status;
  std::string message;
  EXPECT_EQ(link.Start(status, message), AdapterStartFailure::kSilent);
  EXPECT_NE(message.find("does not answer"), std::string::npos) << message;
  EXPECT_NE(message.find("the adapter firmware 1.2"), std::string::npos) << message;
  EXPECT_EQ(line_->Count({kBoardSyn}), 10);
  EXPECT_GE(clock_.Elapsed(), milliseconds(9500));
  EXPECT_LT(clock_.Elapsed(), seconds(12));
}

TEST_F(AdapterDeadlinesTest, ABoardSilentAfterSynFailsWithinTheDeadline) {
  AdapterLink& link = Link([](std::span<const std::uint8_t> written, MemorySerial& line) {
    if (Is(written, {kBoardSyn})) line.Answer({kBoardSyn});
  });
  LinkStatus status;
  std::string message;
  EXPECT_EQ(link.Start(status, message), AdapterStartFailure::kLink);
  EXPECT_EQ(status.error, LinkError::kNotResponding);
  EXPECT_NE(message.find("did not answer in time"), std::string::npos) << message;
  EXPECT_LT(clock_.Elapsed(), kBoardOwnAnswerWait + seconds(1));
}

TEST_F(AdapterDeadlinesTest, ABlockLongerThanWantedIsStoppedWithCanAtOnce) {
  AdapterLink& link = StartedLink([](std::span<const std::uint8_t> written, MemorySerial& line) {
    if (Is(written, {kBoardSoh, kBoardReceiveBlock})) {
      line.Answer({kBoardStx});
      line.Answer(Bytes(1500, 'x'));
      line.Answer({kBoardEtx});
    } else if (Is(written, {kBoardCan})) {
      line.Answer({kBoardNak, kBoardNakCancelled});
    }
  });
  auto started = clock_.Now();
  Bytes back;
  LinkStatus status = link.ReceiveBlock(back, 1000);
  EXPECT_EQ(status.error, LinkError::kTransmission);
  EXPECT_NE(status.detail.find("longer than 1000"), std::string::npos) << status.detail;
  EXPECT_LT(clock_.Now() - started, seconds(2));
}

TEST_F(AdapterDeadlinesTest, ABoardUnpluggedInTheMiddleOfABlockIsReportedAtOnce) {
  for (bool sending : {true, false}) {
    SCOPED_TRACE(sending ? "send" : "receive");
    AdapterLink& link = StartedLink([](std::span<const std::uint8_t> written, MemorySerial& line) {
      if (written.size() == 4 && written[1] == kBoardSendBlock) {
        line.Answer({kBoardAck});
      } else if (Is(written, {kBoardSoh, kBoardReceiveBlock})) {
        line.Answer({kBoardStx, 'a', 'b'});
        line.unplugged = true;
      } else if (written.size() == 60) {
        line.unplugged = true;
      }
    });
    auto started = clock_.Now();
    Bytes back;
    LinkStatus status = sending ? link.SendBlock(Bytes(3000, 'y')) : link.ReceiveBlock(back, 65535);
    EXPECT_EQ(status.error, LinkError::kPortClosed);
    EXPECT_NE(status.detail.find("went away"), std::string::npos) << status.detail;
    EXPECT_LT(clock_.Now() - started, seconds(1));
    EXPECT_TRUE(back.empty());
    // The link stays failed rather than read on.
    EXPECT_EQ(link.ReceiveBlock(back, 65535).error, LinkError::kPortClosed);
  }
}

}  // namespace
}  // namespace handheld
