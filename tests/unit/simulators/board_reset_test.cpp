// When the simulated board resets, against the adapter link on its
// pseudo-terminal: the first opening boots it, an opening after ft closed
// the port (the modem lines left up) reaches it at once, and one after a
// close with the hang-up on close set boots it again. Its boots take their
// real time here.

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "adapter_port.h"
#include "board_simulator.h"

namespace adapter_sim {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds kBoot{1000};

// Enough of a handheld for the board's start: Wait answers at once.
class QuietHandheld : public BoardHandheld {
 public:
  std::uint8_t TakeBlock(std::span<const std::uint8_t>) override { return 0; }
  std::uint8_t GiveBlock(std::vector<std::uint8_t>& block) override {
    block = {1};
    return 0;
  }
};

class BoardResetTest : public ::testing::Test {
 protected:
  void StartBoard(milliseconds boot) {
    BoardFaults faults;
    faults.reset_time = boot;
    board_ = std::make_unique<BoardSimulator>(handheld_, faults);
    std::string error;
    ASSERT_TRUE(board_->Start(error)) << error;
  }
  // Opens the port as ft does, gets in step and closes it again; how long
  // the board took to answer SYN and whether ft reset it. Before it returns
  // the board has seen the close, as it has between two runs of ft.
  handheld::BoardGreeting OpenAndClose() {
    handheld::BoardGreeting greeting;
    {
      handheld::AdapterOpening opening = handheld::OpenAdapter(board_->DevicePath(), std::chrono::seconds(5));
      EXPECT_NE(opening.link, nullptr) << opening.message;
      if (opening.link) greeting = opening.link->greeting();
    }
    Await([&] { return board_->Hangups() == board_->Openings(); });
    return greeting;
  }
  template <typename Done>
  void Await(Done done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(milliseconds(5));
    EXPECT_TRUE(done());
  }

  QuietHandheld handheld_;
  std::unique_ptr<BoardSimulator> board_;
};

TEST_F(BoardResetTest, OnlyTheFirstOpeningBootsTheBoardWhenFtClosesThePort) {
  StartBoard(kBoot);
  handheld::BoardGreeting first = OpenAndClose();
  EXPECT_GE(first.syn_answered_after, kBoot);
  EXPECT_FALSE(first.reset);
  for (int run = 2; run <= 4; ++run) {
    SCOPED_TRACE(run);
    handheld::BoardGreeting later = OpenAndClose();
    EXPECT_TRUE(later.answered_syn);
    EXPECT_LT(later.syn_answered_after, milliseconds(300));
    EXPECT_FALSE(later.reset);
    EXPECT_EQ(board_->Openings(), run);
  }
  EXPECT_EQ(board_->Boots(), 1);
}

TEST_F(BoardResetTest, ACloseWithTheHangUpOnCloseSetBootsItAgain) {
  StartBoard(kBoot);
  OpenAndClose();
  ASSERT_EQ(board_->Boots(), 1);
  // Another program opens the port and closes it with HUPCL set, as the
  // terminal's settings are by default.
  int fd = open(board_->DevicePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  Await([&] { return board_->Openings() == 2; });
  termios settings{};
  ASSERT_EQ(tcgetattr(fd, &settings), 0);
  settings.c_cflag |= HUPCL;
  ASSERT_EQ(tcsetattr(fd, TCSANOW, &settings), 0);
  close(fd);
  Await([&] { return board_->Hangups() == 2; });
  handheld::BoardGreeting after = OpenAndClose();
  EXPECT_GE(after.syn_answered_after, kBoot);
  EXPECT_FALSE(after.reset);
  EXPECT_EQ(board_->Boots(), 2);
  EXPECT_EQ(board_->Openings(), 3);
  // ft took the hang-up off again: the next opening finds the board up.
  EXPECT_LT(OpenAndClose().syn_answered_after, milliseconds(300));
  EXPECT_EQ(board_->Boots(), 2);
}

// A board still booting after two seconds of SYN is reset by ft: it sees
// the close with HUPCL set and boots again, and answers within the window
// after the reset.
TEST_F(BoardResetTest, ABoardSilentForTwoSecondsIsResetOnceAndAnswersAfterItsBoot) {
  const milliseconds boot{2200};
  StartBoard(boot);
  handheld::BoardGreeting greeting = OpenAndClose();
  EXPECT_TRUE(greeting.answered_syn);
  EXPECT_TRUE(greeting.reset);
  EXPECT_GE(greeting.syn_answered_after, handheld::kBoardSynBeforeReset + boot);
  EXPECT_EQ(board_->Boots(), 2);
  EXPECT_EQ(board_->Openings(), 2);
}

}  // namespace
}  // namespace adapter_sim
