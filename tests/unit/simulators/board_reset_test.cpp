// When the simulated board resets, against the adapter link on its
// pseudo-terminal: the first opening boots it, an opening after ft closed
// the port (the modem lines left up) reaches it at once, and one after a
// close with the hang-up on close set, another program's or ft's own reset
// of the port, boots it again. Its boots take their real time here, 150 ms
// each. When ft resets a board, after how long a silence, is on the fake
// clock (handheld_links/adapter_deadlines_test.cpp).

// Test label: threaded

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "adapter_bytes.h"
#include "adapter_port.h"
#include "board_simulator.h"
#include "serial_port.h"

namespace adapter_sim {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds kBoot{150};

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
  // Sends SYN every 20 ms until the board answers one; how long after since
  // (before the port was opened) that was.
  static std::chrono::steady_clock::duration Synchronise(handheld::SerialPort& port,
                                                         std::chrono::steady_clock::time_point since) {
    const std::uint8_t syn[] = {handheld::kBoardSyn};
    while (std::chrono::steady_clock::now() - since < std::chrono::seconds(5)) {
      EXPECT_TRUE(port.Write(syn, milliseconds(1000)));
      std::uint8_t byte = 0;
      while (port.Read(byte, milliseconds(20)) == handheld::SerialRead::kByte) {
        if (byte == handheld::kBoardSyn) return std::chrono::steady_clock::now() - since;
      }
    }
    ADD_FAILURE() << "the board never answered SYN";
    return std::chrono::steady_clock::now() - since;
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

// ft's reset of a board that stays silent: the port closed with the hang-up
// on close set and opened again. The board reads the hang-up at the close,
// boots again on the opening and answers once that boot is over.
TEST_F(BoardResetTest, AResetOfThePortBootsItAgainAndItAnswersAfterItsBoot) {
  StartBoard(kBoot);
  int errno_value = 0;
  std::string reason;
  auto opened = std::chrono::steady_clock::now();
  auto port = handheld::SerialPort::Open(board_->DevicePath(), errno_value, reason, handheld::SystemClock());
  ASSERT_NE(port, nullptr) << reason;
  EXPECT_GE(Synchronise(*port, opened), kBoot);
  ASSERT_EQ(board_->Boots(), 1);
  auto reset = std::chrono::steady_clock::now();
  ASSERT_TRUE(port->Reset());
  EXPECT_GE(Synchronise(*port, reset), kBoot);
  EXPECT_EQ(board_->Boots(), 2);
  EXPECT_EQ(board_->Openings(), 2);
}

}  // namespace
}  // namespace adapter_sim
