// Quorvel end to end with the handheld behind the USB adapter board: the
// real quorvel runs the real ft, which drives the simulated board on a
// pseudo-terminal (FT_PORT=serial:...), behind which the simulated handheld
// serves its folder. Files go both ways byte for byte.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "board_simulator.h"
#include "scenario.h"
#include "state_home.h"
#include "store_handheld.h"
#include "temp_tree.h"
#include "terminal.h"

namespace {

using e2e::Key;

// Every byte value over several of the handheld's 28 KiB blocks.
std::string ManyBlocks() {
  std::string content(2 * 28672 + 500, '\0');
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>((i * 131 + i / 256) & 0xFF);
  return content;
}

class AdapterBoardTest : public ::testing::Test {
 protected:
  AdapterBoardTest() : handheld_(tree_.AddFolder("store")) {
    tree_.AddFolder("pc/DOCS");
    board_ = std::make_unique<adapter_sim::BoardSimulator>(handheld_, adapter_sim::BoardFaults{});
  }

  void Start(const std::string& folder) {
    std::string error;
    ASSERT_TRUE(board_->Start(error)) << error;
    e2e::StartOptions options;
    options.env = e2e::ScenarioEnv("C=" + tree_.Path("pc"), tree_.Path("store"));
    options.env.push_back({"FT_PORT", "serial:" + board_->DevicePath()});
    options.working_directory = tree_.Path(folder);
    ASSERT_TRUE(e2e::StartAtMainMenu(term_, options));
  }

  std::set<std::string> FilesIn(const std::string& relative) const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(tree_.Path(relative))) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  e2e::TempTree tree_;
  adapter_sim::StoreHandheld handheld_;
  std::unique_ptr<adapter_sim::BoardSimulator> board_;
  e2e::Terminal term_;
};

TEST_F(AdapterBoardTest, ReceivedFilesArriveByteForByte) {
  tree_.AddFile("store/DATA.BIN", ManyBlocks());
  tree_.AddFile("store/NOTES.TXT", "Ring the printer shop.\r\n");
  ASSERT_NO_FATAL_FAILURE(Start("pc/DOCS"));
  ASSERT_TRUE(e2e::ReceiveFirst(term_, 2));
  ASSERT_TRUE(e2e::BackAtMainMenu(term_, "Receive List"));

  EXPECT_EQ(FilesIn("pc/DOCS"), (std::set<std::string>{"DATA.BIN", "NOTES.TXT"}));
  EXPECT_TRUE(tree_.ReadFile("pc/DOCS/DATA.BIN") == ManyBlocks()) << tree_.ReadFile("pc/DOCS/DATA.BIN").size();
  EXPECT_EQ(tree_.ReadFile("pc/DOCS/NOTES.TXT"), "Ring the printer shop.\r\n");
  // The listing and each fetch opened the port once.
  EXPECT_EQ(board_->Openings(), 3);
  term_.Press(Key::kEsc);
  EXPECT_EQ(term_.WaitExit(), 0) << term_.Dump();
}

TEST_F(AdapterBoardTest, TransmittedFilesArriveByteForByte) {
  tree_.AddFile("pc/work/data.bin", ManyBlocks());
  tree_.AddFile("pc/work/notes.txt", "Back up the address book.\r\n");
  ASSERT_NO_FATAL_FAILURE(Start("pc/work"));
  ASSERT_TRUE(e2e::TransmitPicked(term_, "C:\\WORK\\*.*",
                                  {{"data", "C:\\WORK\\DATA.BIN"}, {"notes", "C:\\WORK\\NOTES.TXT"}}));
  ASSERT_TRUE(e2e::BackAtMainMenu(term_, "Transmit List"));

  EXPECT_EQ(FilesIn("store"), (std::set<std::string>{"DATA.BIN", "NOTES.TXT"}));
  EXPECT_TRUE(tree_.ReadFile("store/DATA.BIN") == ManyBlocks()) << tree_.ReadFile("store/DATA.BIN").size();
  EXPECT_EQ(tree_.ReadFile("store/NOTES.TXT"), "Back up the address book.\r\n");
  EXPECT_EQ(board_->Openings(), 2);
  term_.Press(Key::kEsc);
  EXPECT_EQ(term_.WaitExit(), 0) << term_.Dump();
}

// Ctrl-Break's first press in the middle of a fetch is an interrupt, which
// ft answers with what stopping leaves the handheld in; "Not transferred"
// shows that line as the reason.
TEST_F(AdapterBoardTest, CtrlBreakInTheMiddleOfATransferShowsWhatToDoInNotTransferred) {
  tree_.AddFile("store/DATA.BIN", ManyBlocks());
  // The handheld's blocks come at the serial line's pace, so that one lasts.
  adapter_sim::BoardFaults slow;
  slow.times.to_pc_byte = std::chrono::microseconds(100);
  board_ = std::make_unique<adapter_sim::BoardSimulator>(handheld_, slow);
  ASSERT_NO_FATAL_FAILURE(Start("pc/DOCS"));
  ASSERT_TRUE(e2e::ReceiveFirst(term_, 1));
  // The fetch has begun once its record is there.
  const std::string records = test_support::TestStateHome() + "/quorvel";
  auto fetch_recorded = [&] {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(records, ec)) {
      std::ostringstream text;
      text << std::ifstream(entry.path()).rdbuf();
      if (text.str().find("FT /R DATA.BIN") != std::string::npos) return true;
    }
    return false;
  };
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!fetch_recorded() && std::chrono::steady_clock::now() < deadline) {
    term_.Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(fetch_recorded()) << term_.Dump();
  term_.Ctrl('\\');
  ASSERT_TRUE(term_.WaitFor(" 1 of 1 failed - press any key ")) << term_.Dump();
  // The reason wraps at words inside the window: its rows joined again.
  std::istringstream rows(term_.Text(2, 2, 79, 4));
  std::string reason;
  for (std::string row; std::getline(rows, row);) {
    std::size_t first = row.find_first_not_of(' '), last = row.find_last_not_of(' ');
    if (first != std::string::npos) reason += (reason.empty() ? "" : " ") + row.substr(first, last - first + 1);
  }
  EXPECT_EQ(reason, "DATA.BIN: not transferred: stopped in the middle of the transfer on " + board_->DevicePath() +
                        "; restart the handheld's transfer server before the next transfer")
      << term_.Dump();
  EXPECT_FALSE(tree_.Exists("pc/DOCS/DATA.BIN"));
}

}  // namespace
