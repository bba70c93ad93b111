// A run's last words, said by an ending signal: a fetched file that a safe
// write has put in place counts as arrived, though the run had not yet
// counted it.

#include "last_words.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "safe_write.h"
#include "temp_folder.h"

namespace handheld {
namespace {

TEST(LastWords, AFilePutInPlaceBeforeTheSignalCountsAsArrived) {
  test_support::TempFolder folder;
  SetLastWords("2 files: 1 received, 1 not: B.TXT was interrupted\r\n", "2 files: 2 received\r\n");
  SafeWrite write;
  std::string error;
  ASSERT_TRUE(BeginSafeWrite(folder.Root(), WriteTarget{"B.TXT", false}, write, error)) << error;
  ASSERT_TRUE(WriteBytes(write, "b", 1, error)) << error;
  ASSERT_TRUE(FinishSafeWrite(write, {0, 0}, error)) << error;

  std::fflush(stdout);
  int saved = dup(STDOUT_FILENO);
  int out = open(folder.Path("said").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(out, 0);
  dup2(out, STDOUT_FILENO);
  close(out);
  SayLastWords();
  dup2(saved, STDOUT_FILENO);
  close(saved);
  EXPECT_EQ(folder.ReadFile("said"), "2 files: 2 received\r\n");
}

}  // namespace
}  // namespace handheld
