// A transfer broken off over the simulated adapter board, the real ft as
// the PC: the record it leaves, the next run's message and the probe's step
// that name it, the handheld that stays inside the block until restarted,
// and the line that ft writes when it is stopped in the middle.

// Test label: threaded

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "board_simulator.h"
#include "ft_child.h"
#include "state_home.h"
#include "store_handheld.h"
#include "temp_folder.h"

namespace adapter_sim {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kNotResponding = 3;

// 70,000 bytes: three data blocks of the handheld's 28 KiB.
std::string BigFile() {
  std::string content(70000, '\0');
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>((i * 131 + i / 256) & 0xFF);
  return content;
}

// "18:20"
bool IsClock(const std::string& text) {
  auto digit = [&](std::size_t at) { return std::isdigit(static_cast<unsigned char>(text[at])) != 0; };
  return text.size() == 5 && digit(0) && digit(1) && text[2] == ':' && digit(3) && digit(4);
}

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(milliseconds(10));
  }
  return true;
}

class BrokenOffTransferTest : public ::testing::Test {
 protected:
  BrokenOffTransferTest() {
    std::filesystem::create_directories(folder_.Path("store"));
    folder_.AddFile("pc/BIG.BIN", BigFile());
    // Each packet takes a while to go out to the handheld, so that a data
    // block lasts seconds and a run can be stopped inside one; a handheld
    // that never answers is given up by the board's Wait in 300 ms.
    BoardFaults faults;
    faults.times.packet_out = milliseconds(5);
    faults.times.silent_wait = milliseconds(300);
    board_ = std::make_unique<BoardSimulator>(handheld_, faults);
    std::string error;
    EXPECT_TRUE(board_->Start(error)) << error;
  }

  ft_child::Env Env() const {
    return {{"FT_PORT", "serial:" + board_->DevicePath()}, {"QUORVEL_DRIVES", "C=" + folder_.Path("pc")}};
  }
  ft_child::Outcome Ft(const std::vector<std::string>& args) { return ft_child::Run(args, folder_.Path("pc"), Env()); }

  // The records in the test's state folder.
  std::vector<std::string> Records() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(test_support::TestStateHome() + "/quorvel", ec)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  // ft /T BIG.BIN started, its standard error into err_fd; it has begun
  // its exchange (the handheld answered) when this returns true.
  bool StartSend(pid_t& pid, int err_fd) {
    int null = open("/dev/null", O_WRONLY);
    pid = ft_child::Start({"/T", "BIG.BIN"}, folder_.Path("pc"), Env(), null, err_fd < 0 ? null : err_fd);
    close(null);
    if (!WaitFor([&] { return Records().size() == 1; }, seconds(10))) return false;
    // Well inside the first data block, which lasts over two seconds.
    std::this_thread::sleep_for(milliseconds(300));
    return true;
  }

  test_support::TempFolder folder_;
  StoreHandheld handheld_{folder_.Path("store")};
  std::unique_ptr<BoardSimulator> board_;
};

TEST_F(BrokenOffTransferTest, AKilledSendIsNamedByTheNextRunAndTheProbeUntilTheHandheldIsRestarted) {
  pid_t pid = -1;
  ASSERT_TRUE(StartSend(pid, -1));
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  ASSERT_TRUE(WaitFor([&] { return handheld_.Stuck(); }, seconds(5))) << "the board should leave it inside the block";

  ft_child::Outcome next = Ft({"*.*", "/L"});
  EXPECT_EQ(next.exit_code, kNotResponding) << next.err;
  const std::string port = board_->DevicePath();
  const std::string said = "handheld not responding: the last transfer on " + port + " (FT /T BIG.BIN at ";
  const std::string advice = ") was broken off, and the handheld may still be inside it: leave its transfer server "
                             "(Esc on the handheld) and start it again; run ft --probe\r\n";
  ASSERT_GT(next.err.size(), advice.size() + 5) << next.err;
  const std::string clock = next.err.substr(next.err.size() - advice.size() - 5, 5);
  EXPECT_TRUE(IsClock(clock)) << next.err;
  EXPECT_TRUE(next.err.ends_with(said + clock + advice)) << next.err;
  // A run that finds the handheld silent leaves the record for the next.
  EXPECT_EQ(Records().size(), 1u);

  ft_child::Outcome probe = Ft({"--probe", "serial:" + port});
  EXPECT_EQ(probe.exit_code, kNotResponding) << probe.out;
  EXPECT_NE(probe.out.find("\nlast run:     the last transfer on " + port + " (FT /T BIG.BIN at "), std::string::npos)
      << probe.out;

  handheld_.Restart();
  ft_child::Outcome after = Ft({"*.*", "/L"});
  EXPECT_EQ(after.exit_code, kOk) << after.err;
  EXPECT_EQ(after.out.find("BIG.BIN"), std::string::npos) << "nothing half-sent is stored: " << after.out;
  EXPECT_TRUE(Records().empty()) << "the handheld's answer removes the record";
}

// SIGINT in the middle of a send: ft says what that leaves the handheld in,
// then ends by the signal, its record left for the next run.
TEST_F(BrokenOffTransferTest, AnInterruptInTheMiddleOfASendSaysToRestartTheTransferServer) {
  int err_pipe[2];
  ASSERT_EQ(pipe2(err_pipe, O_CLOEXEC), 0);
  pid_t pid = -1;
  ASSERT_TRUE(StartSend(pid, err_pipe[1]));
  close(err_pipe[1]);
  kill(pid, SIGINT);
  int status = 0;
  waitpid(pid, &status, 0);
  std::string err;
  char buffer[4096];
  for (ssize_t n; (n = read(err_pipe[0], buffer, sizeof buffer)) > 0;) err.append(buffer, static_cast<std::size_t>(n));
  close(err_pipe[0]);

  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
  EXPECT_EQ(err, "BIG.BIN not transferred: stopped in the middle of the transfer on " + board_->DevicePath() +
                     "; restart the handheld's transfer server before the next transfer\r\n");
  EXPECT_EQ(Records().size(), 1u);
}

// ft breaks the exchange off itself when the file changes under the send:
// it says so with the same advice and leaves the record.
TEST_F(BrokenOffTransferTest, ASendBrokenOffByTheFileChangingSaysToRestartAndKeepsTheRecord) {
  int err_pipe[2];
  ASSERT_EQ(pipe2(err_pipe, O_CLOEXEC), 0);
  pid_t pid = -1;
  ASSERT_TRUE(StartSend(pid, err_pipe[1]));
  close(err_pipe[1]);
  std::ofstream(folder_.Path("pc/BIG.BIN"), std::ios::app) << "more";
  int status = 0;
  waitpid(pid, &status, 0);
  std::string err;
  char buffer[4096];
  for (ssize_t n; (n = read(err_pipe[0], buffer, sizeof buffer)) > 0;) err.append(buffer, static_cast<std::size_t>(n));
  close(err_pipe[0]);

  EXPECT_EQ(ft_child::ExitCodeOf(status), kFailed);
  EXPECT_EQ(err, "BIG.BIN changed while being sent: not sent; restart the handheld's transfer server before the "
                 "next transfer\r\n");
  EXPECT_EQ(Records().size(), 1u);
}

// A handheld announcing more than 32 MiB: the protocol cannot decline, so
// the refusal breaks the exchange off, with the record and the advice.
TEST_F(BrokenOffTransferTest, AFetchOver32MiBIsRefusedOnARealLineWithTheRecordAndTheAdvice) {
  std::filesystem::resize_file(folder_.AddFile("store/HUGE.BIN"), 32 * 1024 * 1024 + 1);
  ft_child::Outcome run = Ft({"/R", "HUGE.BIN"});
  EXPECT_EQ(run.exit_code, 9) << run.err;
  EXPECT_EQ(run.err, "HUGE.BIN is larger than 32 MiB: not fetched; restart the handheld's transfer server before the "
                     "next transfer\r\n");
  EXPECT_EQ(Records().size(), 1u);
  EXPECT_FALSE(folder_.Exists("pc/HUGE.BIN"));
}

// In a run of several files the break-off ends the run: the handheld is
// inside the exchange, and a next request would be taken for its data.
TEST_F(BrokenOffTransferTest, ARunOfSeveralFilesStopsAtTheFileItBrokeOff) {
  folder_.AddFile("store/A.TXT", "a");
  std::filesystem::resize_file(folder_.AddFile("store/HUGE.BIN"), 32 * 1024 * 1024 + 1);
  folder_.AddFile("store/B.TXT", "b");
  ft_child::Outcome run = Ft({"/R", "A.TXT", "HUGE.BIN", "B.TXT"});
  EXPECT_NE(run.exit_code, kOk) << run.err;
  EXPECT_NE(run.err.find("HUGE.BIN is larger than 32 MiB: not fetched; restart the handheld's transfer server"),
            std::string::npos)
      << run.err;
  EXPECT_TRUE(folder_.Exists("pc/A.TXT"));
  EXPECT_FALSE(folder_.Exists("pc/B.TXT")) << run.out << run.err;
  EXPECT_NE(run.out.find("B.TXT was not tried"), std::string::npos) << run.out;
  // The link did not fail: the rest is said not tried for what did happen.
  EXPECT_NE(run.err.find("Not tried, as the handheld is still inside the broken-off transfer: B.TXT\r\n"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find("the link to the handheld failed"), std::string::npos) << run.err;
  EXPECT_EQ(Records().size(), 1u);
}

// A backup that meets such a file breaks off as FT /R does, with the same advice.
TEST_F(BrokenOffTransferTest, ABackupThatMeetsAFileOver32MiBBreaksOffWithTheAdvice) {
  std::filesystem::resize_file(folder_.AddFile("store/HUGE.BIN"), 32 * 1024 * 1024 + 1);
  folder_.AddFolder("sets");
  ft_child::Outcome run = Ft({"--backup", folder_.Path("sets"), "C:\\*.*"});
  EXPECT_EQ(run.exit_code, 9) << run.err;
  EXPECT_EQ(run.err, "C:\\HUGE.BIN is larger than 32 MiB: not fetched; restart the handheld's transfer server "
                     "before the next transfer\r\n");
  EXPECT_EQ(Records().size(), 1u);
  // The file after it is not asked for, and the manifest says why in
  // those words, not as a link that failed.
  folder_.AddFile("store/ZZ.TXT", "after");
  std::filesystem::remove_all(folder_.Path("sets"));
  folder_.AddFolder("sets");
  handheld_.Restart();
  run = Ft({"--backup", folder_.Path("sets"), "C:\\*.*"});
  EXPECT_EQ(run.exit_code, 9) << run.err;
  std::string manifest;
  for (const auto& entry : std::filesystem::directory_iterator(folder_.Path("sets"))) {
    std::ifstream in(entry.path() / "MANIFEST.txt");
    manifest.assign(std::istreambuf_iterator<char>(in), {});
  }
  EXPECT_NE(manifest.find("! C:\\ZZ.TXT: not tried: the handheld is still inside the broken-off transfer\n"),
            std::string::npos)
      << manifest;
}

// A transfer that ends whole leaves no record, whatever the handheld said.
TEST_F(BrokenOffTransferTest, AnExchangeThatEndsWholeLeavesNoRecord) {
  ft_child::Outcome missing = Ft({"/R", "NOPE.TXT"});
  EXPECT_EQ(missing.exit_code, 5) << missing.err;
  folder_.AddFile("pc/SMALL.TXT", "small");
  ft_child::Outcome sent = Ft({"/T", "SMALL.TXT"});
  EXPECT_EQ(sent.exit_code, kOk) << sent.err;
  EXPECT_TRUE(Records().empty());
}

}  // namespace
}  // namespace adapter_sim
