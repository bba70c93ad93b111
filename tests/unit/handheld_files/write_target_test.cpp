// Which file a transfer may write, and the names of its temporary files.

#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "dos_temp_folder.h"
#include "safe_write.h"
#include "write_target.h"

namespace {

// Only README.TXT matches a writable host file letter for letter, so it is the one row with
// replaces set. MYLONG~1.TXT and README~1.TXT are just short aliases of other files, so a write to
// them makes a new file of that name and leaves the aliased one alone.
TEST(WriteTargetTest, OnlyAFileOfThatVeryNameIsReplaced) {
  TempFolder folder;
  folder.AddFile("My Long Thesis.txt", "thesis");  // answers to MYLONG~1.TXT
  folder.AddFile("readme.txt", "readme");
  folder.AddFile("README.TXT", "second readme");  // a case-variant: README~1.TXT
  folder.AddFile("locked.txt", "read-only");
  chmod(folder.Path("locked.txt").c_str(), 0444);
  folder.AddFolder("SUB.TXT");
  struct Case {
    const char* dos_name;
    int error;
    const char* host_name;
    bool replaces;
  };
  const Case cases[] = {
      {"MYLONG~1.TXT", 0, "MYLONG~1.TXT", false},
      {"mylong~1.txt", 0, "MYLONG~1.TXT", false},
      {"NEW.TXT", 0, "NEW.TXT", false},
      {"README.TXT", 0, "README.TXT", true},
      {"README~1.TXT", 0, "README~1.TXT", false},
      {"LOCKED.TXT", 5, "", false},
      {"SUB.TXT", 5, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dos_name);
    handheld::WriteTarget target;
    ASSERT_EQ(handheld::ResolveWriteTarget(folder.Root(), c.dos_name, target), c.error);
    // An error row has no target to compare; its last two columns are fillers.
    if (c.error != 0) continue;
    EXPECT_EQ(target.host_name, c.host_name);
    EXPECT_EQ(target.replaces, c.replaces);
  }
}

TEST(WriteTargetTest, TemporaryNamesCarryTheWritersPid) {
  struct Case {
    const char* name;
    bool temporary;
    pid_t pid;
  };
  // An accepted name is ".ft-", a positive decimal pid, a dash and six characters:
  // ".ft-4242-Ab12Cd" gives 4242. The refused rows each break one part, such as no digits, a stray
  // letter, a four-character ending, no leading dot, pid 0, or a number too large for a 32-bit
  // pid_t.
  const Case cases[] = {
      {".ft-4242-Ab12Cd", true, 4242}, {".ft-1-zzzzzz", true, 1},     {".ft-Ab12Cd", false, 0},
      {".ft--Ab12Cd", false, 0},       {".ft-42x-Ab12Cd", false, 0},  {".ft-42-Ab12", false, 0},
      {"ft-42-Ab12Cd", false, 0},      {".ft-0-Ab12Cd", false, 0},    {".ft-99999999999-Ab12Cd", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pid_t pid = 0;
    EXPECT_EQ(handheld::TemporaryWriter(c.name, pid), c.temporary);
    if (c.temporary) {
      EXPECT_EQ(pid, c.pid);
    }
  }
}

TEST(WriteTargetTest, AFinishedWriteNeverTakesANameThatAppearedMeanwhile) {
  TempFolder folder;
  handheld::WriteTarget target;
  ASSERT_EQ(handheld::ResolveWriteTarget(folder.Root(), "LATE.TXT", target), 0);
  handheld::SafeWrite write;
  std::string error;
  ASSERT_TRUE(handheld::BeginSafeWrite(folder.Root(), target, write, error)) << error;
  ASSERT_TRUE(handheld::WriteBytes(write, "new", 3, error)) << error;
  // The order matters: the target was resolved while LATE.TXT did not exist, so the write counts
  // as a new file. The name is taken only after the bytes went out and before the finish, which
  // must then fail instead of replacing it.
  folder.AddFile("LATE.TXT", "made while the write ran");
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  EXPECT_FALSE(handheld::FinishSafeWrite(write, now, error));
  std::ifstream in(folder.Path("LATE.TXT"));
  std::string content;
  std::getline(in, content);
  EXPECT_EQ(content, "made while the write ran");
  EXPECT_TRUE(write.temporary.empty());
  int left = 0;
  // The iterator also lists names that begin with a dot, so a leftover temporary file would make
  // the count 2. The one file expected is LATE.TXT.
  for (const auto& entry : std::filesystem::directory_iterator(folder.Root())) left += entry.is_regular_file();
  EXPECT_EQ(left, 1) << "the temporary file is gone";
}

}  // namespace
