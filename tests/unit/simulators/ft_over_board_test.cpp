// The real ft against the simulated adapter board on a pseudo-terminal, the
// simulated handheld behind the board: every command, the board's refusals,
// a silent and an unplugged board, ports that cannot be used.

// Test label: threaded

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "adapter_bytes.h"
#include "board_simulator.h"
#include "ft_child.h"
#include "store_handheld.h"
#include "temp_folder.h"

namespace adapter_sim {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// The exit codes ft gives.
constexpr int kOk = 0;
// Given for NAK 1, for a board that falls silent after SYN and for a handheld that holds its clock
// low, so the tests also check the message to tell these apart.
constexpr int kNotResponding = 3;
// Shared by NAK 2 to 6; the number in the message is what tells them apart.
constexpr int kTransmission = 4;
constexpr int kNotFound = 5;
constexpr int kNotOverwritten = 8;
// Covers a missing device, a port in use, a board that never answers and one with other firmware.
constexpr int kPortUnavailable = 10;

// Every byte value, and then some, over several 28 KiB blocks.
std::string ManyBlocks() {
  // 87016 bytes: three full blocks of 28672 and a short last one of 1000, so both a full and a
  // partial block are carried.
  std::string content(3 * 28672 + 1000, '\0');
  // 131 is odd, so each full run of 256 bytes holds every value once, and i / 256 shifts each run
  // by one. The blocks therefore start differently, with 0, 112, 224 and 80, and a lost, repeated
  // or swapped block changes the content.
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>((i * 131 + i / 256) & 0xFF);
  return content;
}

// None of the values is zero, so building the string from the literal keeps all seven. 0x10 stands
// first and twice in a row at the end, which covers a repeated value and one on the last byte.
const std::string kEscapedValues = "\x10\x16\x18\x03\x15\x10\x10";

// Two folders stand for the two sides: "store" is what the simulated handheld serves, "pc" is
// where ft runs. A test fills them, starts a board, runs ft to its end and compares the folders,
// the exit code and the output.
class FtOverBoardTest : public ::testing::Test {
 protected:
  // The members are made before this body runs, so handheld_ is given the path of "store" before
  // the folder exists. Both folders have to be there before ft runs.
  FtOverBoardTest() {
    std::filesystem::create_directories(folder_.Path("store"));
    std::filesystem::create_directories(folder_.Path("pc"));
  }

  // May be called again within a test: the new board is made first, then the old one is destroyed,
  // while the handheld and both folders stay. The ASSERT leaves only this helper, not the test
  // that called it.
  void StartBoard(BoardFaults faults = {}) {
    board_ = std::make_unique<BoardSimulator>(handheld_, faults);
    std::string error;
    ASSERT_TRUE(board_->Start(error)) << error;
  }

  // Without a port it reads board_, so StartBoard must have run. The path is asked for on every
  // call because a test may have replaced the board.
  ft_child::Outcome Ft(const std::vector<std::string>& args, ft_child::Env env = {},
                       const std::string& port = "") {
    // Added after the caller's entries. The child sets its variables in order and overwrites, so
    // these two win over an entry of the same name in env.
    env.emplace_back("FT_PORT", port.empty() ? "serial:" + board_->DevicePath() : port);
    env.emplace_back("QUORVEL_DRIVES", "C=" + folder_.Path("pc"));
    return ft_child::Run(args, folder_.Path("pc"), env);
  }

  std::string Store(const std::string& name) { return folder_.ReadFile("store/" + name); }
  std::string Pc(const std::string& name) { return folder_.ReadFile("pc/" + name); }
  void AddStore(const std::string& name, const std::string& content) { folder_.AddFile("store/" + name, content); }
  void AddPc(const std::string& name, const std::string& content) { folder_.AddFile("pc/" + name, content); }
  std::vector<std::string> Names(const std::string& where) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path(where))) {
      names.push_back(entry.path().filename().string());
    }
    // A directory iterator gives its entries in no set order; sorting lets a test compare the
    // whole list.
    std::sort(names.begin(), names.end());
    return names;
  }

  // The order of these three matters: members are destroyed in reverse, so the board goes before
  // the handheld it refers to, and the handheld before the folder it works in.
  test_support::TempFolder folder_;
  StoreHandheld handheld_{folder_.Path("store")};
  std::unique_ptr<BoardSimulator> board_;
};

TEST_F(FtOverBoardTest, ListsTheHandheldsFiles) {
  AddStore("NOTES.TXT", "n");
  AddStore("TODO.TXT", "t");
  StartBoard();
  ft_child::Outcome run = Ft({"*.*", "/L"});
  EXPECT_EQ(run.exit_code, kOk) << run.err;
  EXPECT_NE(run.out.find("NOTES.TXT\r\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("TODO.TXT\r\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("simulated handheld"), std::string::npos) << run.out;
}

TEST_F(FtOverBoardTest, FilesGoBothWaysByteForByte) {
  const struct {
    const char* name;
    std::string content;
  } files[] = {{"EMPTY.TXT", ""}, {"ESCAPES.BIN", kEscapedValues}, {"BLOCKS.BIN", ManyBlocks()}};
  StartBoard();
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    AddPc(file.name, file.content);
    ft_child::Outcome sent = Ft({"/T", file.name});
    ASSERT_EQ(sent.exit_code, kOk) << sent.err;
    EXPECT_EQ(Store(file.name), file.content);
    // With the PC's copy left in place the fetch would be refused as not overwritten, and the
    // comparison below would read the original instead of what came back.
    std::filesystem::remove(folder_.Path(std::string("pc/") + file.name));
    ft_child::Outcome fetched = Ft({"/R", file.name});
    ASSERT_EQ(fetched.exit_code, kOk) << fetched.err;
    EXPECT_EQ(Pc(file.name), file.content);
  }
  // Three files, each sent and fetched by its own run of ft, and each run opens the port once: 3 *
  // 2 = 6.
  EXPECT_EQ(board_->Openings(), 6);
}

TEST_F(FtOverBoardTest, AnExistingFileIsOverwrittenOnlyWhenAllowed) {
  AddStore("SAME.TXT", "on the handheld");
  AddPc("SAME.TXT", "from the PC");
  StartBoard();
  // ft's input is /dev/null, so no consent can come from there; without FT_OVERWRITE the existing
  // file has to stay, in either direction.
  ft_child::Outcome kept = Ft({"/T", "SAME.TXT"});
  EXPECT_EQ(kept.exit_code, kNotOverwritten) << kept.err;
  EXPECT_EQ(Store("SAME.TXT"), "on the handheld");
  ft_child::Outcome kept_here = Ft({"/R", "SAME.TXT"});
  EXPECT_EQ(kept_here.exit_code, kNotOverwritten) << kept_here.err;
  EXPECT_EQ(Pc("SAME.TXT"), "from the PC");

  ft_child::Outcome replaced = Ft({"/T", "SAME.TXT"}, {{"FT_OVERWRITE", "1"}});
  EXPECT_EQ(replaced.exit_code, kOk) << replaced.err;
  EXPECT_EQ(Store("SAME.TXT"), "from the PC");
}

TEST_F(FtOverBoardTest, AFileTheHandheldDoesNotHaveIsNotFound) {
  StartBoard();
  ft_child::Outcome run = Ft({"/R", "NOPE.TXT"});
  EXPECT_EQ(run.exit_code, kNotFound) << run.err;
  EXPECT_NE(run.err.find("NOPE.TXT"), std::string::npos) << run.err;
  EXPECT_TRUE(Names("pc").empty());
}

TEST_F(FtOverBoardTest, EachNakCodeEndsAFetchWithItsErrorAndNoFile) {
  const struct {
    std::uint8_t code;
    int exit_code;
    const char* says;
  } cases[] = {{1, kNotResponding, "handheld not responding"}, {2, kTransmission, "NAK 2"},
               {3, kTransmission, "NAK 3"},  {4, kTransmission, "NAK 4"},
               {5, kTransmission, "NAK 5"},  {6, kTransmission, "NAK 6"}};
  AddStore("BIG.BIN", ManyBlocks());
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.code));
    BoardFaults faults;
    faults.nak_step = Step::kReceiveMiddle;
    faults.nak_code = c.code;
    faults.nak_block = 3;  // the request, its answer, the first data block, the second
    StartBoard(faults);
    ft_child::Outcome run = Ft({"/R", "BIG.BIN"});
    EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_TRUE(Names("pc").empty());
    // The board stopped in the middle of the handheld's block, which
    // leaves the handheld inside it until its user restarts it.
    EXPECT_TRUE(handheld_.Stuck());
    handheld_.Restart();
  }
}

TEST_F(FtOverBoardTest, ARefusalInTheMiddleOfASendLeavesNothingOnTheHandheld) {
  AddPc("BIG.BIN", ManyBlocks());
  BoardFaults faults;
  faults.nak_step = Step::kSendPacket;
  faults.nak_code = handheld::kBoardNakChecksum;
  faults.nak_block = 3;  // the request, its answer, the first data block, the second
  faults.times.silent_wait = milliseconds(300);
  StartBoard(faults);
  ft_child::Outcome run = Ft({"/T", "BIG.BIN"});
  EXPECT_EQ(run.exit_code, kTransmission) << run.err;
  EXPECT_NE(run.err.find("NAK 6"), std::string::npos) << run.err;
  // The handheld is left inside the block the board stopped: the next run
  // finds it silent and names the transfer broken off.
  ft_child::Outcome stuck = Ft({"*.*", "/L"});
  EXPECT_EQ(stuck.exit_code, kNotResponding) << stuck.err;
  EXPECT_NE(stuck.err.find("(FT /T BIG.BIN at "), std::string::npos) << stuck.err;
  // Its restart drops what the broken exchange had begun.
  handheld_.Restart();
  ft_child::Outcome list = Ft({"*.*", "/L"});
  EXPECT_EQ(list.exit_code, kOk) << list.err;
  EXPECT_TRUE(Names("store").empty());
}

TEST_F(FtOverBoardTest, ABoardUnpluggedInTheMiddleOfABlockEndsAtOnceWithNothingHalfWritten) {
  AddStore("FETCH.BIN", ManyBlocks());
  AddPc("SEND.BIN", ManyBlocks());
  const struct {
    const char* command;
    const char* name;
    Step step;
  } cases[] = {{"/R", "FETCH.BIN", Step::kReceiveMiddle}, {"/T", "SEND.BIN", Step::kSendPacket}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    BoardFaults faults;
    faults.unplug_step = c.step;
    faults.unplug_block = 3;  // the request, its answer, the first data block, the second
    StartBoard(faults);
    ft_child::Outcome run = Ft({c.command, c.name});
    EXPECT_NE(run.exit_code, kOk);
    EXPECT_NE(run.err.find("went away"), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_LT(run.took, seconds(3));
    board_.reset();  // the handheld's side of the session ends with the board
    EXPECT_TRUE(handheld_.Stuck());
    handheld_.Restart();  // and what it had begun with its restart
    EXPECT_EQ(Names("pc"), (std::vector<std::string>{"SEND.BIN"}));
    EXPECT_EQ(Names("store"), (std::vector<std::string>{"FETCH.BIN"}));
  }
}

TEST_F(FtOverBoardTest, ABoardSilentAfterSynEndsWithinTheDeadline) {
  BoardFaults faults;
  // The board gets in step and then says nothing more. That counts as not responding, 3, whereas a
  // board that never answers SYN makes the port unavailable, 10.
  faults.silent_after_sync = true;
  StartBoard(faults);
  ft_child::Outcome run = Ft({"/R", "ANY.TXT"});
  EXPECT_EQ(run.exit_code, kNotResponding) << run.err;
  EXPECT_NE(run.err.find("did not answer in time"), std::string::npos) << run.err;
  EXPECT_LT(run.took, seconds(4));
  EXPECT_TRUE(Names("pc").empty());
}

TEST_F(FtOverBoardTest, ABoardThatCannotBeUsedSaysWhatToFlash) {
  struct Case {
    const char* name;
    BoardFaults faults;
    const char* says;
  };
  BoardFaults silent;
  silent.silent = true;
  BoardFaults other_firmware;
  // Only the high number changes; the low one keeps its default, which is why the message is
  // expected to say 2.2.
  other_firmware.version_high = 2;
  for (const Case& c : {Case{"silent", silent, "does not answer"}, Case{"firmware 2.2", other_firmware, "runs firmware 2.2"}}) {
    SCOPED_TRACE(c.name);
    StartBoard(c.faults);
    ft_child::Outcome run = Ft({"*.*", "/L"});
    EXPECT_EQ(run.exit_code, kPortUnavailable) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("the adapter firmware 1.2"), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
}

// The board's Wait for the handheld is announced on the standard error when
// it lasts (here a handheld that holds its clock low, refused by the board
// after a while), and not at all when the handheld is there at once.
TEST_F(FtOverBoardTest, TheBoardsWaitForTheHandheldIsAnnouncedWhenItLasts) {
  AddStore("NOTES.TXT", "n");
  StartBoard();
  ft_child::Outcome at_once = Ft({"*.*", "/L"});
  EXPECT_EQ(at_once.exit_code, kOk) << at_once.err;
  EXPECT_EQ(at_once.err, "");

  BoardFaults held_low;
  held_low.clock_held_low = true;
  // Longer than the 500 ms within which the notice must appear, so the notice has to be written
  // during the wait and not together with the failure.
  held_low.times.held_low_wait = milliseconds(800);
  StartBoard(held_low);
  ft_child::Outcome late = Ft({"*.*", "/L"});
  const std::string notice = "Waiting for the handheld on serial:" + board_->DevicePath() + " ...\r\n";
  EXPECT_EQ(late.exit_code, kNotResponding) << late.err;
  EXPECT_TRUE(late.err.starts_with(notice)) << late.err;
  EXPECT_GE(late.first_err_after, milliseconds(0));
  EXPECT_LT(late.first_err_after, milliseconds(500));
  // The failure in the words of the same failure inside a block.
  EXPECT_EQ(late.err.substr(std::min(notice.size(), late.err.size())),
            "handheld not responding: the adapter board timed out waiting for the handheld; check that the handheld "
            "is switched on, in its transfer server and connected; run ft --probe\r\n");
  EXPECT_EQ(late.out, "");
}

// The board resets at the first ft's opening, which keeps that ft on the
// port a while; a second ft started meanwhile must not put a byte in.
TEST_F(FtOverBoardTest, ASecondFtOnTheSamePortIsRefusedAtOnceWhileTheFirstCompletes) {
  AddPc("BIG.BIN", ManyBlocks());
  BoardFaults faults;
  faults.reset_time = milliseconds(1500);
  StartBoard(faults);
  ft_child::Outcome first;
  std::thread sender([&] { first = Ft({"/T", "BIG.BIN"}); });
  auto deadline = std::chrono::steady_clock::now() + seconds(10);
  while (board_->Openings() == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(milliseconds(10));
  }
  // The opening shows before the first ft is past its lock.
  std::this_thread::sleep_for(milliseconds(200));
  ft_child::Outcome second = Ft({"*.*", "/L"});
  sender.join();
  EXPECT_EQ(second.exit_code, kPortUnavailable) << second.err;
  // The first ft is named as the lock's holder.
  EXPECT_EQ(second.err.rfind(board_->DevicePath() + " is in use by ft (pid ", 0), 0u) << second.err;
  EXPECT_EQ(std::count(second.err.begin(), second.err.end(), '\n'), 1) << second.err;
  EXPECT_LT(second.took, seconds(1));
  EXPECT_EQ(first.exit_code, kOk) << first.err;
  EXPECT_TRUE(Store("BIG.BIN") == ManyBlocks()) << Store("BIG.BIN").size();
  EXPECT_EQ(board_->Openings(), 1);
}

// ft leaves the modem lines up when it closes the port: only the first run
// after the board is plugged in waits for its boot.
TEST_F(FtOverBoardTest, OnlyTheFirstFtWaitsForTheBoardsBoot) {
  AddStore("NOTES.TXT", "n");
  BoardFaults faults;
  faults.reset_time = milliseconds(1000);
  StartBoard(faults);
  ft_child::Outcome first = Ft({"*.*", "/L"});
  EXPECT_EQ(first.exit_code, kOk) << first.err;
  // The boot time is the lower bound here and the upper bound for the later runs, so a later run
  // that waited for a full boot would fail.
  EXPECT_GE(first.took, faults.reset_time);
  for (int run = 2; run <= 3; ++run) {
    SCOPED_TRACE(run);
    ft_child::Outcome later = Ft({"*.*", "/L"});
    EXPECT_EQ(later.exit_code, kOk) << later.err;
    EXPECT_NE(later.out.find("NOTES.TXT"), std::string::npos) << later.out;
    EXPECT_LT(later.took, faults.reset_time);
  }
  EXPECT_EQ(board_->Openings(), 3);
  EXPECT_EQ(board_->Boots(), 1);
}

TEST_F(FtOverBoardTest, TheBoardIsChosenByABarePathOfATerminalDevice) {
  AddStore("NOTES.TXT", "n");
  StartBoard();
  // Ft puts "serial:" only before its own default, so this path reaches FT_PORT bare.
  ft_child::Outcome run = Ft({"*.*", "/L"}, {}, board_->DevicePath());
  EXPECT_EQ(run.exit_code, kOk) << run.err;
  EXPECT_NE(run.out.find("NOTES.TXT"), std::string::npos) << run.out;
}

TEST_F(FtOverBoardTest, APortThatCannotBeOpenedIsOneLineWithTheFix) {
  for (const char* port : {"serial:/dev/ttyUSB-not-there", "/dev/ttyACM-not-there"}) {
    SCOPED_TRACE(port);
    // No board is started, so the child is run directly with FT_PORT as its one added variable.
    // The two names cover the prefixed and the bare form.
    ft_child::Outcome run = ft_child::Run({"*.*", "/L"}, folder_.Path("pc"), {{"FT_PORT", port}});
    EXPECT_EQ(run.exit_code, kPortUnavailable) << run.err;
    EXPECT_NE(run.err.find("-not-there"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("plugged in"), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
}

}  // namespace
}  // namespace adapter_sim
