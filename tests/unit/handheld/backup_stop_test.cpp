// Ctrl-C (SIGINT) or SIGTERM in the middle of a backup's third of five
// files: the real ft against the simulated handheld, each block slowed down
// so that the signal comes while the third file is half-way. The set keeps
// the two whole files and nothing half-written, its manifest is written
// all the same (without "complete", the third file interrupted and the
// rest not tried), its sums check, the summary says as much, and ft ends
// by the signal.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "ft_child.h"
#include "manifest.h"
#include "mid_file.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using test_support::HoldsTemporary;
using test_support::NamesUnder;
using test_support::ReadRest;
using test_support::ReadUntil;

// Three blocks of the handheld's 28 KiB.
std::string Content(char letter) { return std::string(80000, letter); }

class BackupStopTest : public ::testing::TestWithParam<int> {};

TEST_P(BackupStopTest, TheThirdOfFiveFilesInterruptedLeavesAManifestOfTwo) {
  test_support::TempFolder folder;
  folder.AddFolder("sets");
  for (char letter : {'A', 'B', 'C', 'D', 'E'}) folder.AddFile(std::string("store/") + letter + ".TXT", Content(letter));
  int out_pipe[2];
  ASSERT_EQ(pipe(out_pipe), 0);
  pid_t pid = ft_child::Start({"--backup", folder.Path("sets")}, folder.Root(),
                              {{"FT_STORE", folder.Path("store")}, {"FT_DELAY_MS", "100"}}, out_pipe[1]);
  close(out_pipe[1]);

  // The third file is half-way once the second one's line is out and a
  // temporary file is in the set.
  std::string out;
  ReadUntil(out_pipe[0], out, [&] {
    return out.find("C:\\B.TXT backed up") != std::string::npos && HoldsTemporary(folder.Path("sets"));
  });
  ASSERT_TRUE(HoldsTemporary(folder.Path("sets"))) << "the third file never began: " << out;
  kill(pid, GetParam());
  ReadRest(out_pipe[0], out);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << WEXITSTATUS(status) << ": " << out;
  EXPECT_EQ(WTERMSIG(status), GetParam());

  const std::string set = fs::directory_iterator(folder.Path("sets"))->path().string();
  EXPECT_EQ(NamesUnder(set), (std::set<std::string>{"C", "C/A.TXT", "C/B.TXT", "MANIFEST.txt", "SHA256SUMS"}))
      << "nothing half-written";
  EXPECT_EQ(folder.ReadFile(fs::relative(set + "/C/B.TXT", folder.Root()).string()), Content('B'));
  handheld::backup::Manifest manifest;
  std::string error;
  ASSERT_TRUE(handheld::backup::ReadManifest(set, manifest, error)) << error;
  EXPECT_FALSE(manifest.complete);
  ASSERT_EQ(manifest.files.size(), 2u);
  EXPECT_EQ(manifest.files[1].dos_path, "C:\\B.TXT");
  std::vector<std::string> absent;
  for (const auto& line : manifest.absent) absent.push_back(line.path + ": " + line.reason);
  EXPECT_EQ(absent, (std::vector<std::string>{"C:\\C.TXT: interrupted", "C:\\D.TXT: not tried: the backup was stopped",
                                              "C:\\E.TXT: not tried: the backup was stopped"}));
  EXPECT_TRUE(out.ends_with(set + ": 5 files, 2 backed up (160000 bytes), 3 not: C:\\C.TXT: interrupted; "
                            "C:\\D.TXT: not tried: the backup was stopped; C:\\E.TXT: not tried: the backup was "
                            "stopped; the set is incomplete\r\n"))
      << out;
  EXPECT_EQ(std::system(("cd '" + set + "' && sha256sum --quiet -c SHA256SUMS >/dev/null 2>&1").c_str()), 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, BackupStopTest, ::testing::Values(SIGINT, SIGTERM),
                         [](const ::testing::TestParamInfo<int>& param) {
                           return std::string(param.param == SIGINT ? "Sigint" : "Sigterm");
                         });

}  // namespace
