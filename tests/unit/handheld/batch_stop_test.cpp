// Ctrl-C (SIGINT) or SIGTERM in the middle of the third of five files: the
// real ft against the simulated handheld, each block slowed down so that the
// signal comes while the third file is half-way. Two files arrive whole,
// the third leaves nothing half-written on either side, the summary counts
// it interrupted and the last two not tried, and ft ends by the signal.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ft_child.h"
#include "mid_file.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using test_support::HoldsTemporary;
using test_support::NamesUnder;
using test_support::ReadRest;
using test_support::ReadUntil;

struct Param {
  int signal;
  bool sending;
};

// Three blocks of the handheld's 28 KiB.
std::string Content(char letter) { return std::string(80000, letter); }

class BatchStopTest : public ::testing::TestWithParam<Param> {};

TEST_P(BatchStopTest, TheThirdOfFiveFilesInterruptedLeavesTwoWholeAndNothingHalfWritten) {
  const Param param = GetParam();
  test_support::TempFolder folder;
  const std::string from = folder.AddFolder(param.sending ? "pc" : "store");
  const std::string to = folder.AddFolder(param.sending ? "store" : "pc");
  std::vector<std::string> args = {param.sending ? "/T" : "/R"};
  for (char letter : {'A', 'B', 'C', 'D', 'E'}) {
    std::string name = std::string(1, letter) + ".TXT";
    folder.AddFile(fs::path(from).filename().string() + "/" + name, Content(letter));
    args.push_back(name);
  }
  int out_pipe[2], err_pipe[2];
  ASSERT_EQ(pipe(out_pipe), 0);
  ASSERT_EQ(pipe(err_pipe), 0);
  pid_t pid = ft_child::Start(args, folder.Path("pc"),
                              {{"FT_STORE", folder.Path("store")},
                               {"QUORVEL_DRIVES", "C=" + folder.Path("pc")},
                               {"FT_DELAY_MS", "100"}},
                              out_pipe[1], err_pipe[1]);
  close(out_pipe[1]);
  close(err_pipe[1]);

  // The third file is half-way once the second one's line is out (its own
  // temporary file gone before it) and a temporary file is there.
  std::string out, err;
  ReadUntil(out_pipe[0], out, [&] { return out.find("B.TXT") != std::string::npos && HoldsTemporary(to); });
  ASSERT_TRUE(HoldsTemporary(to)) << "the third file never began: " << out;
  kill(pid, param.signal);
  ReadRest(out_pipe[0], out);
  ReadRest(err_pipe[0], err);
  int status = 0;
  waitpid(pid, &status, 0);

  ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << WEXITSTATUS(status) << ": " << err;
  EXPECT_EQ(WTERMSIG(status), param.signal);
  const std::string verb = param.sending ? "sent to" : "received from";
  EXPECT_EQ(out, "A.TXT " + verb + " the simulated handheld (80000 bytes)\r\n"
                 "B.TXT " + verb + " the simulated handheld (80000 bytes)\r\n"
                 "5 files: 2 " + (param.sending ? "sent" : "received") +
                 ", 3 not: C.TXT was interrupted; D.TXT was not tried; E.TXT was not tried\r\n");
  EXPECT_EQ(NamesUnder(to), (std::set<std::string>{"A.TXT", "B.TXT"}));
  EXPECT_EQ(folder.ReadFile(fs::path(to).filename().string() + "/A.TXT"), Content('A'));
  EXPECT_EQ(folder.ReadFile(fs::path(to).filename().string() + "/B.TXT"), Content('B'));
  EXPECT_EQ(NamesUnder(from), (std::set<std::string>{"A.TXT", "B.TXT", "C.TXT", "D.TXT", "E.TXT"}));
}

std::string ParamName(const ::testing::TestParamInfo<Param>& param) {
  return std::string(param.param.signal == SIGINT ? "Sigint" : "Sigterm") + (param.param.sending ? "Send" : "Fetch");
}

INSTANTIATE_TEST_SUITE_P(Signals, BatchStopTest,
                         ::testing::Values(Param{SIGINT, true}, Param{SIGINT, false}, Param{SIGTERM, true},
                                           Param{SIGTERM, false}),
                         ParamName);

}  // namespace
