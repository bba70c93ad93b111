// ft --verify stopped by Ctrl-C or SIGTERM in the middle of the third of
// five files says the summary as it stands (two the same, the third
// interrupted, the rest not checked) and ends by the signal. On a terminal,
// where the progress line shows which file is in flight. The real ft
// against the simulated handheld, the set made by ft --backup.

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "ft_child.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Reads what ft has written on the terminal into seen, for up to wait_ms;
// false once the terminal has no writer left.
bool ReadSome(int master, std::string& seen, int wait_ms) {
  pollfd ready{master, POLLIN, 0};
  if (poll(&ready, 1, wait_ms) <= 0) return true;
  char buffer[4096];
  ssize_t n = read(master, buffer, sizeof buffer);
  if (n <= 0) return false;  // EIO once ft has ended
  seen.append(buffer, static_cast<std::size_t>(n));
  return true;
}

class VerifyStopTest : public ::testing::TestWithParam<int> {
 protected:
  ft_child::Env Env(ft_child::Env more = {}) const {
    more.push_back({"FT_STORE", folder_.Path("store")});
    return more;
  }
  test_support::TempFolder folder_;
};

TEST_P(VerifyStopTest, TheThirdOfFiveFilesInterruptedSaysTheSummaryAsItStands) {
  for (char letter : {'A', 'B', 'C', 'D', 'E'}) {
    folder_.AddFile(std::string("store/") + letter + ".TXT", std::string(80000, letter));
  }
  folder_.AddFolder("sets");
  ft_child::Outcome backup = ft_child::Run({"--backup", folder_.Path("sets")}, folder_.Root(), Env());
  ASSERT_EQ(backup.exit_code, 0) << backup.err;
  const std::string set = fs::directory_iterator(folder_.Path("sets"))->path().string();

  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) ft_child::Exec({"--verify", set}, folder_.Root(), Env({{"FT_DELAY_MS", "100"}}));
  std::string seen;
  auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (seen.find("Verifying C:\\C.TXT") == std::string::npos && std::chrono::steady_clock::now() < give_up &&
         ReadSome(master, seen, 20)) {
  }
  const bool in_flight = seen.find("Verifying C:\\C.TXT") != std::string::npos;
  kill(pid, in_flight ? GetParam() : SIGKILL);
  while (ReadSome(master, seen, 1000)) {
  }
  close(master);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(in_flight) << "the third file never began: " << seen;
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << WEXITSTATUS(status) << ": " << seen;
  EXPECT_EQ(WTERMSIG(status), GetParam());
  // The lines without their carriage returns (the progress line's, and the
  // terminal's own before each line feed).
  std::string lines = seen;
  std::erase(lines, '\r');
  EXPECT_NE(lines.find("\nC:\\B.TXT: the same\n"), std::string::npos) << seen;
  EXPECT_TRUE(lines.ends_with("\n" + set + ": 5 files: 2 the same, 1 interrupted, 2 not checked\n")) << seen;
}

INSTANTIATE_TEST_SUITE_P(Signals, VerifyStopTest, ::testing::Values(SIGINT, SIGTERM),
                         [](const ::testing::TestParamInfo<int>& param) {
                           return std::string(param.param == SIGINT ? "Sigint" : "Sigterm");
                         });

}  // namespace
