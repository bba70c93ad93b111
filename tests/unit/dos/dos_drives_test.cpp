// The drive table, current drives and directories, and DOS paths to host paths.

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "dos.h"
#include "dos_temp_folder.h"

namespace dos = platform::dos;

namespace {

// These tests set up drive tables over two temporary host folders and follow DOS drives,
// directories and paths to the host side and back. The starting drive and directory come from the
// process's working directory at the moment InitDrives runs, so each test calls chdir first and
// InitDrives after it. From then on the host's working directory moves along with the current
// drive's directory, which is why many checks read it back. Drive numbers count from 0 for A: in
// GetCurrentDrive and SelectDisk, but GetCurrentDirectory takes 0 for the current drive and the
// number plus one for a named one.
constexpr int kDriveA = 0;
constexpr int kDriveC = 2;
constexpr int kDriveD = 3;

std::string HostWorkingDirectory() {
  char cwd[PATH_MAX];
  return getcwd(cwd, sizeof cwd) != nullptr ? cwd : "";
}

// Folds the error into the text, so that one comparison covers both outcomes: "" is the root of a
// drive, "error 15" a drive missing from the table, "error 152" a drive without a disk.
std::string CurrentDirectoryOf(int drive) {
  std::string directory;
  int error = dos::GetCurrentDirectory(drive, directory);
  return error == 0 ? directory : "error " + std::to_string(error);
}

class DosDrives : public ::testing::Test {
 protected:
  void SetUp() override {
    c_.AddFolder("Work");
    c_.AddFolder("Work/Sub Folder");
    c_.AddFile("Work/readme.txt", "x");
    c_.AddFile("notes.txt");
    d_.AddFolder("games");
    dos::SetCriticalErrorHook(FailingCriticalErrorHook);
  }
  // The hook outlives the fixture, so it is taken out again before another test runs.
  void TearDown() override { dos::SetCriticalErrorHook(nullptr); }

  // "A=" with no folder puts A: in the table as a drive without a disk. That differs from a letter
  // left out of the table, such as Q:, whose paths answer 3.
  void InitCD() { dos::InitDrives("C=" + c_.Root() + ";A=;D=" + d_.Root()); }

  TempFolder c_;
  TempFolder d_;
};

TEST_F(DosDrives, StartsOnTheDriveHoldingTheWorkingDirectory) {
  ASSERT_EQ(chdir(c_.Path("Work/Sub Folder").c_str()), 0);
  InitCD();
  EXPECT_EQ(dos::GetCurrentDrive(), kDriveC);
  // The alias drops the blank, keeps six characters and adds a number: "Sub Folder" becomes
  // SUBFOL~1.
  EXPECT_EQ(CurrentDirectoryOf(0), "WORK\\SUBFOL~1");
  EXPECT_EQ(CurrentDirectoryOf(kDriveD + 1), "");

  // The longest folder wins: a drive over a folder inside C:'s.
  dos::InitDrives("C=" + c_.Root() + ";E=" + c_.Root() + "/Work");
  // Both C: and E: hold the working directory. E: (number 4) has the longer folder and wins, so
  // the directory below it is one level shorter than it was on C:.
  EXPECT_EQ(dos::GetCurrentDrive(), 4);
  EXPECT_EQ(CurrentDirectoryOf(0), "SUBFOL~1");
}

TEST_F(DosDrives, OutsideEveryDriveStartsInTheRootOfC) {
  ASSERT_EQ(chdir(d_.Root().c_str()), 0);
  dos::InitDrives("A=;C=" + c_.Root());
  EXPECT_EQ(dos::GetCurrentDrive(), kDriveC);
  EXPECT_EQ(CurrentDirectoryOf(0), "");
  // InitDrives itself moves the process, here out of D's folder and into the root of C:.
  EXPECT_EQ(HostWorkingDirectory(), c_.Root());
}

TEST_F(DosDrives, DefaultTableIsTheHostRootOnC) {
  ASSERT_EQ(chdir(c_.Root().c_str()), 0);
  dos::InitDrives("");
  EXPECT_EQ(dos::GetCurrentDrive(), kDriveC);
  std::string directory = CurrentDirectoryOf(0);
  EXPECT_TRUE(directory.starts_with("TMP\\")) << directory;
  // The DOS names of the start directory lead back to it.
  ASSERT_EQ(dos::ChangeDirectory("\\"), 0);
  EXPECT_EQ(HostWorkingDirectory(), "/");
  // The directory has no leading backslash, so one is added to make the path absolute.
  ASSERT_EQ(dos::ChangeDirectory("\\" + directory), 0);
  EXPECT_EQ(HostWorkingDirectory(), c_.Root());
  EXPECT_EQ(CurrentDirectoryOf(kDriveA + 1), "error 15");
}

TEST_F(DosDrives, ChangeDirectoryAndTheHostFollows) {
  ASSERT_EQ(chdir(c_.Root().c_str()), 0);
  InitCD();
  // The rows run in order and each starts where the one before it ended, so they can't be
  // reordered: the first ".." leads to WORK only because the row above entered SUBFOL~1. A row
  // that fails must leave the directory as it was.
  struct Case {
    const char* path;
    int error;
    const char* current;  // the current directory of C: afterwards
  } cases[] = {
      {"work", 0, "WORK"},
      {"SUBFOL~1", 0, "WORK\\SUBFOL~1"},
      {"..", 0, "WORK"},
      {".", 0, "WORK"},
      {"subfol~1\\..\\SUBFOL~1", 0, "WORK\\SUBFOL~1"},
      {"\\", 0, ""},
      {"..", 0, ""},  // never above the root
      {"C:\\WORK\\", 0, "WORK"},
      {"C:/WORK/SUBFOL~1", 0, "WORK\\SUBFOL~1"},
      {"\\NOPE", 3, "WORK\\SUBFOL~1"},
      {"\\WORK\\README.TXT", 3, "WORK\\SUBFOL~1"},  // a file is no directory
      {"Sub Folder", 3, "WORK\\SUBFOL~1"},         // host names do not count
      {"", 3, "WORK\\SUBFOL~1"},
      {"Q:\\", 3, "WORK\\SUBFOL~1"},
      {"A:\\", 152, "WORK\\SUBFOL~1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dos::ChangeDirectory(c.path), c.error) << c.path;
    EXPECT_EQ(CurrentDirectoryOf(0), c.current) << c.path;
  }
  // Six failing rows came after the last successful change, and none of them moved the host
  // either.
  EXPECT_EQ(HostWorkingDirectory(), c_.Path("Work/Sub Folder"));
}

TEST_F(DosDrives, AnotherDrivesDirectoryChangesWithoutSelectingIt) {
  ASSERT_EQ(chdir(c_.Root().c_str()), 0);
  InitCD();
  ASSERT_EQ(dos::ChangeDirectory("D:\\GAMES"), 0);
  EXPECT_EQ(dos::GetCurrentDrive(), kDriveC);
  EXPECT_EQ(CurrentDirectoryOf(kDriveD + 1), "GAMES");
  // D: only remembers its new directory for now. The host follows the current drive, which is
  // still C:.
  EXPECT_EQ(HostWorkingDirectory(), c_.Root());

  // The answer is 26 for a good drive, an unknown one and one without a disk alike, so only
  // GetCurrentDrive tells whether the selection took effect.
  EXPECT_EQ(dos::SelectDisk(kDriveD), 26);
  EXPECT_EQ(dos::GetCurrentDrive(), kDriveD);
  // Selecting D: takes the host to the directory remembered for it above, not to the drive's root.
  EXPECT_EQ(HostWorkingDirectory(), d_.Path("games"));
  EXPECT_EQ(dos::SelectDisk(17), 26);  // Q: is not in the table
  EXPECT_EQ(dos::GetCurrentDrive(), kDriveD);
  EXPECT_EQ(dos::SelectDisk(kDriveA), 26);  // no disk: still selectable
  EXPECT_EQ(dos::GetCurrentDrive(), kDriveA);
  EXPECT_EQ(CurrentDirectoryOf(0), "error 152");
}

TEST_F(DosDrives, DriveWithoutDiskIsACriticalError) {
  ASSERT_EQ(chdir(c_.Root().c_str()), 0);
  InitCD();
  std::string host;
  // 152 is the answer while the fixture's failing hook is installed. The same drive answers 21
  // once the hook is gone.
  EXPECT_EQ(dos::ResolvePath("A:\\X", host), 152);
  // Without a hook that fails it, DOS's own "drive not ready" stands.
  dos::SetCriticalErrorHook(nullptr);
  EXPECT_EQ(dos::ResolvePath("A:X", host), 21);
  EXPECT_EQ(dos::ChangeDirectory("A:\\"), 21);
}

TEST_F(DosDrives, ResolvePathToHostPaths) {
  c_.AddFile("My Long Document.txt");
  ASSERT_EQ(chdir(c_.Root().c_str()), 0);
  InitCD();
  // The relative rows below start here: README.TXT and C:README.TXT are looked up in WORK, and
  // ..\NOTES.TXT climbs from it to the root.
  ASSERT_EQ(dos::ChangeDirectory("WORK"), 0);
  // Each with the DOS name that the folder's mapping shows for the last part.
  struct Case {
    const char* dos_path;
    int error;
    std::string host_path;
    const char* dos_name;
  } cases[] = {
      {"C:\\WORK\\README.TXT", 0, c_.Path("Work/readme.txt"), "README.TXT"},
      {"c:\\work\\readme.txt", 0, c_.Path("Work/readme.txt"), "README.TXT"},
      {"README.TXT", 0, c_.Path("Work/readme.txt"), "README.TXT"},
      {"README.TXT.", 0, c_.Path("Work/readme.txt"), "README.TXT"},
      {"C:README.TXT", 0, c_.Path("Work/readme.txt"), "README.TXT"},
      {"..\\NOTES.TXT", 0, c_.Path("notes.txt"), "NOTES.TXT"},
      {"\\MYLONG~1.TXT", 0, c_.Path("My Long Document.txt"), "MYLONG~1.TXT"},
      {"SUBFOL~1\\new.vqk", 0, c_.Path("Work/Sub Folder/NEW.VQK"), ""},  // missing: its DOS name
      {"C:\\", 0, c_.Root(), ""},
      {"SUBFOL~1\\..", 0, c_.Path("Work"), ""},
      {"D:GAMES", 0, d_.Path("games"), "GAMES"},
      {"\\NOPE\\X.TXT", 3, "", ""},
      {"Q:\\X.TXT", 3, "", ""},
      {"A:\\X.TXT", 152, "", ""},
  };
  for (const Case& c : cases) {
    std::string host;
    EXPECT_EQ(dos::ResolvePath(c.dos_path, host), c.error) << c.dos_path;
    if (c.error == 0) {
      EXPECT_EQ(host, c.host_path) << c.dos_path;
    }
    // The old text shows that the name is cleared: rows with an empty dos_name, the failing ones
    // among them, would otherwise still hold "left over".
    std::string named_host, dos_name = "left over";
    EXPECT_EQ(dos::ResolvePath(c.dos_path, named_host, dos_name), c.error) << c.dos_path;
    // Both overloads must give the same host path, and on an error leave the same text behind.
    EXPECT_EQ(named_host, host) << c.dos_path;
    EXPECT_EQ(dos_name, c.dos_name) << c.dos_path;
  }
  // A NUL would end the host path early and name another file.
  std::string host;
  // The explicit length of 6 counts X, the NUL and "/etc". Without it the view would stop at the
  // NUL and hold a plain "X".
  EXPECT_EQ(dos::ResolvePath(std::string_view("X\0/etc", 6), host), 3);
}

}  // namespace
