// ft --restore as a run of several files: the overwrite question on a
// terminal with A for this file and every later one, and Ctrl-C or SIGTERM
// in the middle of the third of five files, which leaves the handheld two
// whole files and nothing half-written and says the summary as it stands.
// The real ft against the simulated handheld, the set made by ft --backup.

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "ft_child.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

bool HoldsTemporary(const std::string& folder) {
  for (const std::string& name : Names(folder)) {
    if (name.starts_with(".ft-")) return true;
  }
  return false;
}

class RestoreRunTest : public ::testing::Test {
 protected:
  // A set of the store's files, made by ft --backup.
  std::string BackUp(const std::vector<std::pair<std::string, std::string>>& files) {
    for (const auto& [name, content] : files) folder_.AddFile("store/" + name, content);
    folder_.AddFolder("sets");
    ft_child::Outcome run = ft_child::Run({"--backup", folder_.Path("sets")}, folder_.Root(), Env());
    EXPECT_EQ(run.exit_code, 0) << run.err;
    return fs::directory_iterator(folder_.Path("sets"))->path().string();
  }
  ft_child::Env Env(ft_child::Env more = {}) const {
    more.push_back({"FT_STORE", folder_.Path("store")});
    return more;
  }
  test_support::TempFolder folder_;
};

TEST_F(RestoreRunTest, OnATerminalAOverwritesThisFileAndEveryLaterOne) {
  std::string set = BackUp({{"A.TXT", "a"}, {"B.TXT", "b"}, {"C.TXT", "c"}, {"D.TXT", "d"}});
  for (const char* name : {"A.TXT", "B.TXT", "C.TXT", "D.TXT"}) folder_.AddFile(std::string("store/") + name, "new");
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) ft_child::Exec({"--restore", set}, folder_.Root(), Env());
  std::string seen;
  const std::string keys = "na";
  int questions = 0;
  std::size_t looked = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd ready{master, POLLIN, 0};
    if (poll(&ready, 1, 100) <= 0) continue;
    char buffer[512];
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    seen.append(buffer, static_cast<std::size_t>(n));
    std::size_t at;
    while ((at = seen.find("Overwrite (Y/N/A)?", looked)) != std::string::npos) {
      looked = at + 1;
      char key = questions < static_cast<int>(keys.size()) ? keys[questions] : 'n';
      ++questions;
      if (write(master, &key, 1) != 1) break;
    }
  }
  close(master);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(ft_child::ExitCodeOf(status), 8) << seen;
  EXPECT_EQ(questions, 2) << seen;
  EXPECT_NE(seen.find("C:\\A.TXT exists. Overwrite (Y/N/A)?"), std::string::npos) << seen;
  EXPECT_NE(seen.find("C:\\B.TXT exists. Overwrite (Y/N/A)?"), std::string::npos) << seen;
  EXPECT_NE(seen.find(": 4 files: 3 sent, 1 kept, 0 refused, 0 not stored"), std::string::npos) << seen;
  EXPECT_EQ(folder_.ReadFile("store/A.TXT"), "new");
  for (const char* name : {"B.TXT", "C.TXT", "D.TXT"}) {
    EXPECT_EQ(folder_.ReadFile(std::string("store/") + name), std::string(1, static_cast<char>(name[0] + 32)));
  }
}

class RestoreStopTest : public RestoreRunTest, public ::testing::WithParamInterface<int> {};

TEST_P(RestoreStopTest, TheThirdOfFiveFilesInterruptedLeavesTwoWholeAndTheSummary) {
  std::vector<std::pair<std::string, std::string>> files;
  for (char letter : {'A', 'B', 'C', 'D', 'E'}) files.push_back({std::string(1, letter) + ".TXT", std::string(80000, letter)});
  std::string set = BackUp(files);
  fs::remove_all(folder_.Path("store"));
  folder_.AddFolder("store");
  int out_pipe[2];
  ASSERT_EQ(pipe(out_pipe), 0);
  pid_t pid = ft_child::Start({"--restore", set}, folder_.Root(), Env({{"FT_DELAY_MS", "100"}}), out_pipe[1]);
  close(out_pipe[1]);
  std::string out;
  auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!(out.find("C:\\B.TXT restored") != std::string::npos && HoldsTemporary(folder_.Path("store"))) &&
         std::chrono::steady_clock::now() < give_up) {
    pollfd output{out_pipe[0], POLLIN, 0};
    char buffer[4096];
    ssize_t n = poll(&output, 1, 2) > 0 ? read(out_pipe[0], buffer, sizeof buffer) : 0;
    if (n > 0) out.append(buffer, static_cast<std::size_t>(n));
  }
  ASSERT_TRUE(HoldsTemporary(folder_.Path("store"))) << "the third file never began: " << out;
  kill(pid, GetParam());
  char buffer[4096];
  ssize_t n;
  while ((n = read(out_pipe[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<std::size_t>(n));
  close(out_pipe[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << WEXITSTATUS(status) << ": " << out;
  EXPECT_EQ(WTERMSIG(status), GetParam());
  EXPECT_EQ(out, "C:\\A.TXT restored (80000 bytes)\r\nC:\\B.TXT restored (80000 bytes)\r\n" + set +
                     ": 5 files: 2 sent, 0 kept, 0 refused, 0 not stored, 1 interrupted, 2 not tried\r\n");
  EXPECT_EQ(Names(folder_.Path("store")), (std::set<std::string>{"A.TXT", "B.TXT"})) << "nothing half-written";
  EXPECT_EQ(folder_.ReadFile("store/B.TXT"), std::string(80000, 'B'));
}

INSTANTIATE_TEST_SUITE_P(Signals, RestoreStopTest, ::testing::Values(SIGINT, SIGTERM),
                         [](const ::testing::TestParamInfo<int>& param) {
                           return std::string(param.param == SIGINT ? "Sigint" : "Sigterm");
                         });

}  // namespace
