// Path and name operations: the text rules as tables, the full form of a
// directory and the existence test on real folders behind drive letters.

#include "path_ops.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "dos.h"
#include "dos_temp_folder.h"

namespace dos = platform::dos;
using platform::String79;

namespace {

// One table row: `in` goes to the function under test and also labels a failure, `out` is the
// exact text expected back.
struct TextCase {
  const char* in;
  const char* out;
};

// The separator before the name is dropped unless it marks a root: "C:\*.*" must give "C:\",
// because "C:" alone means the current directory of that drive. That is also why "C:*.*" keeps
// only its colon.
TEST(PathOps, PathDirectory) {
  const TextCase cases[] = {
      {"C:\\WORK\\*.*", "C:\\WORK"}, {"C:\\*.*", "C:\\"}, {"\\*.*", "\\"},  {"C:*.*", "C:"},
      {"*.*", ""},                   {"C:\\A\\B\\", "C:\\A\\B"},          {"A\\", "A"},
      {":X", ":"},                   {"SUB\\X.TXT", "SUB"},                {"", ""},
  };
  for (const TextCase& c : cases) EXPECT_EQ(picker::PathDirectory(c.in), c.out) << c.in;
}

TEST(PathOps, PathFileName) {
  const TextCase cases[] = {
      {"C:\\WORK\\*.*", "*.*"}, {"C:X.TXT", "X.TXT"}, {"NAME", "NAME"},
      {"C:\\WORK\\", ""},       {"A:", ""},           {"", ""},
  };
  for (const TextCase& c : cases) EXPECT_EQ(picker::PathFileName(c.in), c.out) << c.in;
  // The name is cut without an error: 70 characters go in and 64 come back.
  EXPECT_EQ(picker::PathFileName("C:\\" + std::string(70, 'N')).Length(), 64u);
}

// Text that is empty or ends in a colon or backslash gets no separator. A backslash after "C:"
// would turn the drive's current directory into its root.
TEST(PathOps, AppendSeparatorAndJoinPath) {
  const TextCase appended[] = {
      {"", ""}, {"C:", "C:"}, {"C:\\", "C:\\"}, {"C:\\WORK", "C:\\WORK\\"}, {"SUB", "SUB\\"},
  };
  for (const TextCase& c : appended) EXPECT_EQ(picker::AppendSeparator(c.in), c.out) << c.in;
  // A string already at the capacity of 79 has no room for the separator, so the length stays the
  // same.
  EXPECT_EQ(picker::AppendSeparator(std::string(79, 'X')).Length(), 79u);

  struct JoinCase {
    const char* directory;
    const char* name;
    const char* out;
  } joins[] = {
      {"C:\\WORK", "README.TXT", "C:\\WORK\\README.TXT"},
      {"C:\\", "README.TXT", "C:\\README.TXT"},
      {"A:", "X", "A:X"},
      {"", "X", "X"},
      {"C:", "ABCDEFGHIJKLMNOP", "C:ABCDEFGHIJKL"},  // the name is cut to 12
  };
  for (const JoinCase& c : joins) EXPECT_EQ(picker::JoinPath(c.directory, c.name), c.out) << c.name;
  // 75 + 1 + 8 makes 84 characters, and the result is cut to 79. A caller that must not get a cut
  // name has to check the lengths itself.
  EXPECT_EQ(picker::JoinPath(std::string(75, 'D'), "NAME.TXT").Length(), 79u);
}

// Only the part after the last separator counts, so the ? in "C:\W?RK\FILE" does not make that
// path wild.
TEST(PathOps, WildcardsAndTheAllFilesPattern) {
  struct WildCase {
    const char* path;
    bool wild;
  } wild[] = {
      {"C:\\WORK\\*.*", true}, {"A?.TXT", true}, {"C:\\W?RK\\FILE", false}, {"C:\\WORK", false}, {"", false},
  };
  for (const WildCase& c : wild) EXPECT_EQ(picker::HasWildcards(c.path), c.wild) << c.path;

  // The pattern is added only where HasWildcards would say no. "C:\W?RK" stays as it is because
  // its last part is already a pattern.
  const TextCase cases[] = {
      {"C:\\WORK", "C:\\WORK\\*.*"}, {"C:\\WORK\\", "C:\\WORK\\*.*"}, {"A:", "A:*.*"},
      {"", "*.*"},                   {"*.BAK", "*.BAK"},              {"C:\\W?RK", "C:\\W?RK"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(picker::AddAllFilesPattern(c.in), c.out) << c.in;
}

// A dot in a directory name is no extension, so "C:\WORK.OLD\README" has none. Longer extensions
// are cut to three characters, as HTML to HTM.
TEST(PathOps, ExtensionOf) {
  const TextCase cases[] = {
      {"C:\\WORK.OLD\\README", ""}, {"README.TXT", "TXT"}, {"INDEX.HTML", "HTM"},
      {"README.", ""},              {"README", ""},        {"C:\\A.B\\C.D", "D"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(picker::ExtensionOf(c.in), c.out) << c.in;
}

// Trailing blanks and control characters go, leading ones stay. The FFh row needs characters
// compared as unsigned: as a signed char it would be -1, below a blank, and would be trimmed.
TEST(PathOps, TrimTrailing) {
  const TextCase cases[] = {
      {"ABC  \t\x01", "ABC"}, {"   ", ""}, {"A B", "A B"}, {" A", " A"}, {"AB\xFF", "AB\xFF"}, {"", ""},
  };
  for (const TextCase& c : cases) EXPECT_EQ(picker::TrimTrailing(String79(c.in)), c.out) << c.in;
}

TEST(PathOps, CaseConversion) {
  EXPECT_EQ(picker::UpperCase(String79("c:\\work\\readme.txt")), "C:\\WORK\\README.TXT");
  EXPECT_EQ(picker::LowerCase(platform::ShortString<12>("README.TXT")), "readme.txt");
  // Letters above 7Fh are converted by the DOS code page, where 82h is the small e with acute and
  // 90h its capital.
  EXPECT_EQ(picker::UpperCase(String79("caf\x82")), "CAF\x90");
}

// Gives an empty string when getcwd fails, so a comparison with a real folder fails instead of
// reading an unset buffer.
std::string HostWorkingDirectory() {
  char cwd[PATH_MAX];
  return getcwd(cwd, sizeof cwd) != nullptr ? cwd : "";
}

class PathOpsOnDrives : public ::testing::Test {
 protected:
  void SetUp() override {
    c_.AddFolder("Work");
    c_.AddFolder("Work/Sub");
    c_.AddFile("Work/data.txt", "x");
    chmod(c_.AddFile("Work/locked.txt").c_str(), 0444);
    d_.AddFolder("Games");
    dos::SetCriticalErrorHook(FailingCriticalErrorHook);
    // A: is given with an empty folder and acts as a drive without a disk, unlike Q:, which is not
    // given at all.
    dos::InitDrives("C=" + c_.Root() + ";D=" + d_.Root() + ";A=");
    ASSERT_EQ(dos::ChangeDirectory("D:\\GAMES"), 0);
    ASSERT_EQ(dos::ChangeDirectory("C:\\WORK"), 0);
  }
  void TearDown() override { dos::SetCriticalErrorHook(nullptr); }

  // GetCurrentDrive counts from 0, so 2 is C:, while GetCurrentDirectory counts from 1, so 3 is C:
  // and 4 is D:. The directory comes back without drive or leading backslash.
  void ExpectNothingMoved(const char* after) {
    std::string directory;
    EXPECT_EQ(dos::GetCurrentDrive(), 2) << after;
    EXPECT_EQ(dos::GetCurrentDirectory(3, directory), 0);
    EXPECT_EQ(directory, "WORK") << after;
    EXPECT_EQ(dos::GetCurrentDirectory(4, directory), 0);
    EXPECT_EQ(directory, "GAMES") << after;
    EXPECT_EQ(HostWorkingDirectory(), c_.Path("Work")) << after;
  }

  TempFolder c_;
  TempFolder d_;
};

// Relative parts start from the named drive's own current directory: "d:.." goes from D:\GAMES to
// D:\, while ".." goes from C:\WORK to C:\.
TEST_F(PathOpsOnDrives, FullDirectoryPutsEveryCurrentDirectoryBack) {
  const TextCase cases[] = {
      {"", "C:\\WORK"},
      {"..", "C:\\"},
      {"SUB", "C:\\WORK\\SUB"},
      {"sub\\..", "C:\\WORK"},
      {"\\", "C:\\"},
      {"c:\\work\\sub", "C:\\WORK\\SUB"},
      {"D:", "D:\\GAMES"},
      {"D:\\", "D:\\"},
      {"d:..", "D:\\"},
      {"Q:", "Q:"},        // no such drive: unchanged
      {"NOPE", "NOPE"},    // no such directory: unchanged
      {"A:", "A:\\"},      // selected, but a drive without a disk tells no directory
      {"A:\\X", "A:\\X"},
  };
  for (const TextCase& c : cases) {
    // The rows share one state, so a row that left a directory changed would also spoil the
    // relative rows after it.
    EXPECT_EQ(picker::FullDirectory(c.in), c.out) << c.in;
    ExpectNothingMoved(c.in);
  }
}

// A current directory whose DOS name is longer than a string holds (79), or
// than DOS passes to a change of directory (127), is put back exactly, and
// so is a host working directory that no drive reaches.
TEST_F(PathOpsOnDrives, FullDirectoryPutsALongCurrentDirectoryBackWhole) {
  // Each level adds 9 characters to the 7 of C:\WORK: 10 levels make 97, past 79, and 20 make 187,
  // past 127.
  for (int levels : {10, 20}) {
    SCOPED_TRACE(levels);
    std::string host = "Work", dos_path = "C:\\WORK";
    for (int i = 0; i < levels; ++i) {
      host += "/level" + std::to_string(i % 10) + "xx";
      dos_path += "\\LEVEL" + std::to_string(i % 10) + "XX";
      c_.AddFolder(host);
    }
    c_.AddFolder(host + "/Sub");
    ASSERT_GT(dos_path.size(), levels == 10 ? 79u : 127u);
    ASSERT_EQ(dos::ChangeDirectory(dos_path), 0);
    std::string before;
    ASSERT_EQ(dos::GetCurrentDirectory(0, before), 0);
    for (const char* directory : {"", "..", "SUB", "C:\\", "D:", "NOPE"}) {
      // The answer is ignored here; only the state left behind counts, after directories that can
      // be entered and after NOPE, which cannot.
      picker::FullDirectory(directory);
      std::string after;
      EXPECT_EQ(dos::GetCurrentDirectory(0, after), 0);
      EXPECT_EQ(after, before) << directory;
      EXPECT_EQ(dos::GetCurrentDrive(), 2) << directory;
      EXPECT_EQ(HostWorkingDirectory(), c_.Path(host)) << directory;
    }
    ASSERT_EQ(dos::ChangeDirectory("C:\\WORK"), 0);
  }
  // Outside every drive: the process stays where it is.
  TempFolder outside;
  // This moves the process behind the back of the DOS layer, so the folder to return to cannot be
  // worked out from a DOS directory.
  ASSERT_EQ(chdir(outside.Root().c_str()), 0);
  picker::FullDirectory("SUB");
  EXPECT_EQ(HostWorkingDirectory(), outside.Root());
  // Brings the process back into C: before `outside` is destroyed at the end of this body, and
  // sets up the host folder the check expects.
  ASSERT_EQ(dos::ChangeDirectory("C:\\WORK"), 0);
  ExpectNothingMoved("outside");
}

// False does not mean the name is free: LOCKED.TXT and the folder SUB are both on the disk.
TEST_F(PathOpsOnDrives, FileExistsOnlyForFilesThatOpenForWriting) {
  c_.AddFile("Work/makefile", "no extension");
  struct ExistsCase {
    const char* name;
    bool exists;
  } cases[] = {
      {"DATA.TXT", true}, {"C:\\WORK\\data.txt", true}, {"LOCKED.TXT", false},  // read-only
      {"MISSING.TXT", false}, {"SUB", false}, {"", false}, {"A:\\DATA.TXT", false},
      // As the picker hands back a name without extension: with its closing dot.
      {"C:\\WORK\\MAKEFILE.", true}, {"MAKEFILE.", true}, {"MISSING.", false},
  };
  for (const ExistsCase& c : cases) EXPECT_EQ(picker::FileExists(c.name), c.exists) << c.name;
}

}  // namespace
