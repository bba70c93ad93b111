// The adapter link's deadlines over a serial line in memory on the fake
// clock: SYN every 100 ms and the one reset of a silent board, a board that
// falls silent, a block stopped with CAN, a board unplugged in the middle. No test here waits in real time.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "adapter_link.h"
#include "memory_serial.h"

namespace handheld {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using Bytes = std::vector<std::uint8_t>;

// The fixture puts an AdapterLink on a serial line in memory, whose board is a function called
// with each write and free to answer now, later or not at all. Link makes the pair without
// starting it, for tests of the start itself; StartedLink lets AnswerStart handle the opening
// exchange and passes the other writes to the test's own board. Time is read from the shared fake
// clock, which lets tests expect exact moments. The timeout is handed over when the link is made,
// so a test that changes it must do so before calling Link.
class AdapterDeadlinesTest : public ::testing::Test {
 protected:
  // A link over a board that answers the start as firmware 1.2 does and
  // every other write as board says.
  AdapterLink& Link(MemorySerial::Board board) {
    // The link takes over the line, so a plain pointer is kept first for the tests to set hooks
    // and read counts. It is good only until the next call of Link, which replaces the link and
    // its line.
    auto owned = std::make_unique<MemorySerial>(clock_, std::move(board));
    line_ = owned.get();
    link_ = std::make_unique<AdapterLink>(std::move(owned), "/dev/ttyTEST", clock_, timeout_);
    return *link_;
  }
  AdapterLink& StartedLink(MemorySerial::Board rest) {
    // The board is copied into the lambda because the line goes on calling it after this function
    // has returned.
    AdapterLink& link = Link([rest](std::span<const std::uint8_t> written, MemorySerial& line) {
      if (!AnswerStart(written, line)) rest(written, line);
    });
    AdapterStarted outcome = link.Start();
    EXPECT_EQ(outcome.failure, AdapterStartFailure::kNone) << outcome.message;
    return link;
  }

  // The clock is declared before the link and so outlives it, since members are destroyed in
  // reverse order.
  test_support::FakeClock clock_;
  std::chrono::microseconds timeout_ = seconds(5);  // FT_TIMEOUT
  MemorySerial* line_ = nullptr;
  std::unique_ptr<AdapterLink> link_;
};

TEST_F(AdapterDeadlinesTest, ASilentBoardIsSentASynEvery100msResetOnceAndThenNamed) {
  std::vector<milliseconds> syn_times;
  // It stays -1 if no reset comes, which cannot be mistaken for a reset before the first SYN.
  int syns_before_reset = -1;
  AdapterLink& link = Link([&](std::span<const std::uint8_t> written, MemorySerial&) {
    if (Is(written, {kBoardSyn})) syn_times.push_back(std::chrono::duration_cast<milliseconds>(clock_.Elapsed()));
  });
  line_->on_reset = [&](MemorySerial&) { syns_before_reset = static_cast<int>(syn_times.size()); };
  AdapterStarted outcome = link.Start();
  EXPECT_EQ(outcome.failure, AdapterStartFailure::kSilent);
  EXPECT_NE(outcome.message.find("the adapter board on /dev/ttyTEST does not answer"), std::string::npos)
      << outcome.message;
  EXPECT_NE(outcome.message.find("the adapter firmware 1.2"), std::string::npos) << outcome.message;
  EXPECT_EQ(line_->resets, 1);
  // SYNs go out at 0, 100 and so on to 1900 ms, which makes 20 before the reset at 2 s. The 30
  // from 2000 to 4900 ms follow until the 5 s are over, 50 in all, and the reset does not disturb
  // their spacing.
  EXPECT_EQ(syns_before_reset, 20);
  EXPECT_EQ(syn_times.size(), 50u);
  for (std::size_t i = 1; i < syn_times.size(); ++i) EXPECT_EQ(syn_times[i] - syn_times[i - 1], milliseconds(100)) << i;
  EXPECT_EQ(clock_.Elapsed(), seconds(5));
  EXPECT_TRUE(link.greeting().reset);
  EXPECT_FALSE(link.greeting().answered_syn);
}

// When the board first answers SYN, by its boot or by the reset of ft.
TEST_F(AdapterDeadlinesTest, TheResetComesOnlyAfterTwoSilentSeconds) {
  struct Case {
    const char* name;
    milliseconds boot;  // answers SYNs written from then on (after the opening)
    // A reset of ft makes it answer SYNs written this long after it (a board
    // that boots again); none: a reset changes nothing.
    std::optional<milliseconds> after_reset;
    int resets;
    milliseconds answered_after;
  };
  // The reset falls at 2000 ms. A board up at 1900 ms still answers the twentieth SYN and is left
  // alone. One that needs 2200 ms is caught in its boot and starts over, so it answers at 2000 +
  // 2200 = 4200 ms, still within the 5 s.
  const Case cases[] = {
      {"a board that runs already", milliseconds(0), std::nullopt, 0, milliseconds(0)},
      {"a board booting 1.5 s after the opening", milliseconds(1500), std::nullopt, 0, milliseconds(1500)},
      {"a board that boots with its last SYN before the reset", milliseconds(1900), std::nullopt, 0,
       milliseconds(1900)},
      {"a board that missed the opening's reset", milliseconds(3'600'000), milliseconds(0), 1, milliseconds(2000)},
      {"a board booting 4 s", milliseconds(4000), std::nullopt, 1, milliseconds(4000)},
      {"a board booting 2.2 s, again when ft resets it", milliseconds(2200), milliseconds(2200), 1,
       kBoardSynBeforeReset + milliseconds(2200)},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    // Each row starts from a clock at zero, as boot and answered_after both count from the
    // opening.
    clock_ = test_support::FakeClock();
    std::optional<std::chrono::microseconds> reset_at;
    AdapterLink& link = Link([&](std::span<const std::uint8_t> written, MemorySerial& line) {
      // Once the reset has restarted the board, its first boot time no longer matters; only the
      // time since the reset does.
      bool up = reset_at && row.after_reset ? clock_.Elapsed() >= *reset_at + *row.after_reset
                                            : clock_.Elapsed() >= row.boot;
      if (up) AnswerStart(written, line);
    });
    line_->on_reset = [&](MemorySerial&) { reset_at = clock_.Elapsed(); };
    AdapterStarted outcome = link.Start();
    EXPECT_EQ(outcome.failure, AdapterStartFailure::kNone) << outcome.message;
    EXPECT_EQ(line_->resets, row.resets);
    EXPECT_EQ(link.greeting().reset, row.resets == 1);
    EXPECT_TRUE(link.greeting().answered_syn);
    EXPECT_EQ(link.greeting().syn_answered_after, row.answered_after);
  }
}

TEST_F(AdapterDeadlinesTest, ABoardGoneWhenResetIsReportedAsGone) {
  AdapterLink& link = Link([](std::span<const std::uint8_t>, MemorySerial&) {});
  line_->on_reset = [](MemorySerial& line) { line.unplugged = true; };
  AdapterStarted outcome = link.Start();
  EXPECT_EQ(outcome.failure, AdapterStartFailure::kLink);
  EXPECT_EQ(outcome.status.error, LinkError::kPortClosed);
  EXPECT_NE(outcome.message.find("went away when it was reset"), std::string::npos) << outcome.message;
  EXPECT_EQ(line_->resets, 1);
  // The start ends at the moment of the reset and does not spend the other 3 s on a port that is
  // gone.
  EXPECT_EQ(clock_.Elapsed(), seconds(2));
}

// Answers of the earlier SYNs that come late are skipped before Init's.
TEST_F(AdapterDeadlinesTest, LateAnswersToEarlierSynsAreSkipped) {
  int syns = 0;
  // The count goes up only for writes that are SYNs. The first four get nothing and the fifth gets
  // five answers, so four are left over in the line when the link goes on to its next command.
  AdapterLink& link = Link([&](std::span<const std::uint8_t> written, MemorySerial& line) {
    // From the fifth SYN on, each comes back with the four before it.
    if (Is(written, {kBoardSyn}) && ++syns == 5) {
      line.Answer({kBoardSyn, kBoardSyn, kBoardSyn, kBoardSyn, kBoardSyn});
    } else if (!Is(written, {kBoardSyn})) {
      AnswerStart(written, line);
    }
  });
  AdapterStarted outcome = link.Start();
  EXPECT_EQ(outcome.failure, AdapterStartFailure::kNone) << outcome.message;
  // The packet size comes out right only if the leftover SYNs were not read as part of a later
  // answer.
  EXPECT_EQ(link.packet_size(), 60u);
}

TEST_F(AdapterDeadlinesTest, ABoardSilentAfterSynFailsWithinTheDeadline) {
  AdapterLink& link = Link([](std::span<const std::uint8_t> written, MemorySerial& line) {
    if (Is(written, {kBoardSyn})) line.Answer({kBoardSyn});
  });
  AdapterStarted outcome = link.Start();
  // A board that answered SYN and then fell silent is a failure of the link, not a silent board,
  // so the user gets a different message.
  EXPECT_EQ(outcome.failure, AdapterStartFailure::kLink);
  EXPECT_EQ(outcome.status.error, LinkError::kNotResponding);
  EXPECT_NE(outcome.message.find("did not answer in time"), std::string::npos) << outcome.message;
  EXPECT_LT(clock_.Elapsed(), kBoardOwnAnswerWait + seconds(1));
}

TEST_F(AdapterDeadlinesTest, ABlockLongerThanWantedIsStoppedWithCanAndSynAtOnce) {
  // The board stops on CAN without a word; the SYN after it is answered.
  AdapterLink& link = StartedLink([](std::span<const std::uint8_t> written, MemorySerial& line) {
    if (Is(written, {kBoardSoh, kBoardReceiveBlock})) {
      // The block has 500 bytes more than the caller wants and no ETX, so the link cannot wait for
      // its end and has to break it off.
      line.Answer({kBoardStx});
      line.Answer(Bytes(1500, 'x'));
    } else if (Is(written, {kBoardSyn})) {
      line.Answer({kBoardSyn});
    }
  });
  auto started = clock_.Now();
  Bytes back;
  LinkStatus status = link.ReceiveBlock(back, 1000);
  EXPECT_EQ(status.error, LinkError::kTransmission);
  EXPECT_NE(status.detail.find("longer than 1000"), std::string::npos) << status.detail;
  // The last write is the SYN that follows the one CAN; its answer tells the link that the board
  // is listening again.
  EXPECT_EQ(line_->writes.back(), Bytes{kBoardSyn});
  EXPECT_EQ(line_->Count({kBoardCan}), 1);
  // The time is taken after the start, so it covers the block alone.
  EXPECT_LT(clock_.Now() - started, milliseconds(100));
}

TEST_F(AdapterDeadlinesTest, WaitForTheHandheldIsGivenElevenSecondsOrFtTimeout) {
  const struct {
    std::chrono::microseconds timeout;
    seconds deadline;
  } cases[] = {{seconds(5), seconds(11)}, {seconds(11), seconds(11)}, {seconds(30), seconds(30)}};
  // The deadline is the longer of 11 s and the timeout: 5 s is raised to 11, 11 stays and 30 is
  // kept. The board answers everything except the wait command, and as those answers take no time
  // on the fake clock, the whole start lasts exactly the deadline.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.timeout.count());
    timeout_ = c.timeout;
    AdapterLink& link = Link([](std::span<const std::uint8_t> written, MemorySerial& line) {
      if (!Is(written, {kBoardSoh, kBoardWait})) AnswerStart(written, line);
    });
    auto started = clock_.Now();
    AdapterStarted outcome = link.Start();
    EXPECT_EQ(outcome.failure, AdapterStartFailure::kLink);
    EXPECT_EQ(outcome.status.error, LinkError::kNotResponding);
    EXPECT_EQ(clock_.Now() - started, c.deadline);
  }
  // A board that takes its 10 s against a clock held low is heard out.
  AdapterLink& link = Link([](std::span<const std::uint8_t> written, MemorySerial& line) {
    if (Is(written, {kBoardSoh, kBoardWait})) {
      line.AnswerAfter(milliseconds(10'200), {kBoardNak, kBoardNakTimeout});
    } else {
      AnswerStart(written, line);
    }
  });
  AdapterStarted outcome = link.Start();
  EXPECT_EQ(outcome.failure, AdapterStartFailure::kLink);
  // The wording is that of the board's own NAK, which shows that the link heard it and did not
  // give up first.
  EXPECT_EQ(outcome.status.detail, "the adapter board timed out waiting for the handheld");
}

TEST_F(AdapterDeadlinesTest, ANak1SaysWhomTheBoardWaitedForFromWhereItCame) {
  constexpr bool kPc = true, kHandheld = false;
  const struct {
    const char* where;
    bool receive;
    int answers_before;  // ACKs before the NAK in a send of 100 bytes
    milliseconds after;  // when the NAK comes after the last write
    // The board sends the same NAK 1 whether it missed bytes from the PC or the handheld, so the
    // link has to judge by the step and the time. After a packet, 1000 ms points to the PC and
    // 2050 ms to the handheld.
    bool pc;
  } cases[] = {
      {"the ready", false, 0, milliseconds(2000), kHandheld},
      {"a packet, 1 s after it", false, 1, milliseconds(1000), kPc},
      {"a packet, after a packet went out in vain", false, 1, milliseconds(2050), kHandheld},
      {"the end", false, 3, milliseconds(2000), kHandheld},
      {"a receive", true, 0, milliseconds(5000), kHandheld},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    AdapterLink& link = StartedLink([&c, answered = 0](std::span<const std::uint8_t> written, MemorySerial& line) mutable {
      if (Is(written, {kBoardSoh, kBoardReceiveBlock})) {
        line.AnswerAfter(c.after, {kBoardNak, kBoardNakTimeout});
        return;
      }
      // The length, then each packet: ACK until the NAK's turn; the last
      // packet's ACK and the end's come together.
      int due = written.size() == 40 ? 2 : 1;
      for (int i = 0; i < due; ++i, ++answered) {
        if (answered == c.answers_before) {
          line.AnswerAfter(c.after, {kBoardNak, kBoardNakTimeout});
          return;
        }
        line.Answer({kBoardAck});
      }
    });
    Bytes back;
    LinkStatus status = c.receive ? link.ReceiveBlock(back, 100) : link.SendBlock(Bytes(100, 'z'));
    EXPECT_EQ(status.detail, c.pc ? "the adapter board timed out waiting for this PC (bytes lost on the serial line)"
                                  : "the adapter board timed out waiting for the handheld");
    // Bytes lost on the way from the PC count as a transmission error, a handheld that stays quiet
    // as not responding.
    EXPECT_EQ(status.error, c.pc ? LinkError::kTransmission : LinkError::kNotResponding);
  }
}

TEST_F(AdapterDeadlinesTest, ANak1SoonAfterAReceivedBlockIsThatBlocksFailure) {
  const struct {
    milliseconds after;  // the NAK 1 after the block's ETX
    const char* says;
  } cases[] = {
      {milliseconds(2000), "the handheld did not take the acknowledgement of its block: "
                           "the adapter board timed out waiting for the handheld"},
      {milliseconds(5000), "the adapter board timed out waiting for the handheld"},
  };
  // The second receive starts as soon as the first has ended. A NAK after 2 s is too early for
  // that receive's own wait, which takes 5 s, so it is put down to the acknowledgement of the
  // block before. Both rows give the same error; only the detail tells them apart.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    AdapterLink& link = StartedLink([&c, receives = 0](std::span<const std::uint8_t> written,
                                                       MemorySerial& line) mutable {
      if (!Is(written, {kBoardSoh, kBoardReceiveBlock})) return;
      if (receives++ == 0) {
        line.Answer({kBoardStx, 'a', kBoardEtx});
      } else {
        line.AnswerAfter(c.after, {kBoardNak, kBoardNakTimeout});
      }
    });
    Bytes back;
    ASSERT_TRUE(link.ReceiveBlock(back, 100).ok());
    LinkStatus status = link.ReceiveBlock(back, 100);
    EXPECT_EQ(status.error, LinkError::kNotResponding);
    EXPECT_EQ(status.detail, c.says);
  }
}

TEST_F(AdapterDeadlinesTest, ABoardUnpluggedInTheMiddleOfABlockIsReportedAtOnce) {
  // When sending, the length is acknowledged and the board vanishes on the first packet of 60
  // bytes. When receiving, it vanishes after two bytes of a block that has no end yet.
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
    // The two bytes that did arrive are not handed on as if they were a block.
    EXPECT_TRUE(back.empty());
    // The link stays failed rather than read on.
    EXPECT_EQ(link.ReceiveBlock(back, 65535).error, LinkError::kPortClosed);
  }
}

}  // namespace
}  // namespace handheld
