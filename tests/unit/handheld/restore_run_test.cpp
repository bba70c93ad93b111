// ft --restore as a run of several files: the overwrite question on a
// terminal with A for this file and every later one, and Ctrl-C or SIGTERM
// in the middle of the third of five files, which leaves the handheld two
// whole files and nothing half-written and says the summary as it stands.
// The real ft against the simulated handheld, the set made by ft --backup.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "ft_child.h"
#include "ft_terminal.h"
#include "mid_file.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using test_support::HoldsTemporary;
using test_support::NamesUnder;
using test_support::ReadRest;
using test_support::ReadUntil;

// Each test has a temporary folder of its own, with the simulated handheld's files in store and
// the backup sets in sets. Env points every ft run at that same store, so what BackUp saved can be
// changed or removed there before the restore.
class RestoreRunTest : public ::testing::Test {
 protected:
  // A set of the store's files, made by ft --backup.
  std::string BackUp(const std::vector<std::pair<std::string, std::string>>& files) {
    for (const auto& [name, content] : files) folder_.AddFile("store/" + name, content);
    folder_.AddFolder("sets");
    ft_child::Outcome run = ft_child::Run({"--backup", folder_.Path("sets")}, folder_.Root(), Env());
    EXPECT_EQ(run.exit_code, 0) << run.err;
    // The set's name is read back from the folder, where this backup's set is the only entry. Call
    // BackUp once in a test: with two sets, which one comes first is unspecified.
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
  // Contents that differ from the set's tell a kept file ("new") from a restored one ("b").
  for (const char* name : {"A.TXT", "B.TXT", "C.TXT", "D.TXT"}) folder_.AddFile(std::string("store/") + name, "new");
  // The keys answer in turn: n keeps A.TXT, a overwrites B.TXT and settles C.TXT and D.TXT
  // unasked. Hence two questions for four files, and 3 sent with 1 kept.
  ft_child::Asked asked = ft_child::OnTerminal({"--restore", set}, folder_.Root(), Env(), "na", "Overwrite (Y/N/A)?");
  const std::string& seen = asked.seen;
  EXPECT_EQ(asked.exit_code, 8) << seen;
  EXPECT_EQ(asked.questions, 2) << seen;
  EXPECT_NE(seen.find("C:\\A.TXT exists. Overwrite (Y/N/A)?"), std::string::npos) << seen;
  EXPECT_NE(seen.find("C:\\B.TXT exists. Overwrite (Y/N/A)?"), std::string::npos) << seen;
  EXPECT_NE(seen.find(": 4 files: 3 sent, 1 kept, 0 refused, 0 not stored"), std::string::npos) << seen;
  EXPECT_EQ(folder_.ReadFile("store/A.TXT"), "new");
  for (const char* name : {"B.TXT", "C.TXT", "D.TXT"}) {
    // The set holds each file's letter in lower case: 'B' is 66, and 66 + 32 = 98 is 'b'.
    EXPECT_EQ(folder_.ReadFile(std::string("store/") + name), std::string(1, static_cast<char>(name[0] + 32)));
  }
}

// The parameter is the number of the signal that stops the run.
class RestoreStopTest : public RestoreRunTest, public ::testing::WithParamInterface<int> {};

TEST_P(RestoreStopTest, TheThirdOfFiveFilesInterruptedLeavesTwoWholeAndTheSummary) {
  std::vector<std::pair<std::string, std::string>> files;
  // At 80000 bytes and with the delay below, a file takes long enough to be caught half-way.
  for (char letter : {'A', 'B', 'C', 'D', 'E'}) files.push_back({std::string(1, letter) + ".TXT", std::string(80000, letter)});
  std::string set = BackUp(files);
  // With the store empty no overwrite question comes up, and whatever is in it at the end was put
  // there by the restore.
  fs::remove_all(folder_.Path("store"));
  folder_.AddFolder("store");
  int out_pipe[2];
  ASSERT_EQ(pipe(out_pipe), 0);
  pid_t pid = ft_child::Start({"--restore", set}, folder_.Root(), Env({{"FT_DELAY_MS", "100"}}), out_pipe[1]);
  // While this process held the writing end too, the pipe would not come to its end when ft does.
  close(out_pipe[1]);
  std::string out;
  // Both conditions are needed: a temporary file alone could be the first or second file's, and
  // the line for B.TXT alone may come before the third file is begun.
  ReadUntil(out_pipe[0], out, [&] {
    return out.find("C:\\B.TXT restored") != std::string::npos && HoldsTemporary(folder_.Path("store"));
  });
  ASSERT_TRUE(HoldsTemporary(folder_.Path("store"))) << "the third file never began: " << out;
  kill(pid, GetParam());
  // The output is read to its end before the wait, so that ft cannot block on a full pipe.
  ReadRest(out_pipe[0], out);
  int status = 0;
  waitpid(pid, &status, 0);
  // ft must end by the signal itself; an ordinary exit, whatever its code, fails here.
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << WEXITSTATUS(status) << ": " << out;
  EXPECT_EQ(WTERMSIG(status), GetParam());
  // The counts add up to the set: 2 sent, 1 interrupted and 2 not tried make 5.
  EXPECT_EQ(out, "C:\\A.TXT restored (80000 bytes)\r\nC:\\B.TXT restored (80000 bytes)\r\n" + set +
                     ": 5 files: 2 sent, 0 kept, 0 refused, 0 not stored, 1 interrupted, 2 not tried\r\n");
  EXPECT_EQ(NamesUnder(folder_.Path("store")), (std::set<std::string>{"A.TXT", "B.TXT"})) << "nothing half-written";
  EXPECT_EQ(folder_.ReadFile("store/B.TXT"), std::string(80000, 'B'));
}

INSTANTIATE_TEST_SUITE_P(Signals, RestoreStopTest, ::testing::Values(SIGINT, SIGTERM),
                         [](const ::testing::TestParamInfo<int>& param) {
                           // GoogleTest takes only letters, digits and underscores in these names,
                           // which tell the two runs apart in its report.
                           return std::string(param.param == SIGINT ? "Sigint" : "Sigterm");
                         });

}  // namespace
