// The set's folder: new for each backup, private, and read without
// following a symbolic link out of it.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <string>

#include "set_folder.h"
#include "temp_folder.h"

namespace {

using namespace handheld::backup;
using test_support::TempFolder;

// These tests run the folder code against a real temporary folder, with real modes and symbolic
// links. The first makes three sets from one time value and looks at their names and permissions.
// The second builds a set by hand beside a folder outside it, then tries to reach that folder
// through links, both when opening files and when making folders.
TEST(SetFolderTest, SetsOfOneSecondGetNumbersAndAreOnlyTheirUsers) {
  TempFolder folder;
  std::time_t now = std::time(nullptr);
  std::string second = LocalTimeText(now, "%Y-%m-%d_%H%M%S");
  // With no mask to help, mode 0700 has to come from MakeSetFolder itself. The mask belongs to the
  // whole process, so it is put back before the checks.
  mode_t old_mask = umask(0);  // a mask that would leave the set open to all
  std::string sets[3], error;
  for (std::string& set : sets) ASSERT_TRUE(MakeSetFolder(folder.Root(), now, set, error)) << error;
  umask(old_mask);
  EXPECT_EQ(sets[0], folder.Path(second));
  EXPECT_EQ(sets[1], folder.Path(second + "-2"));
  EXPECT_EQ(sets[2], folder.Path(second + "-3"));
  for (const std::string& set : sets) {
    struct stat info {};
    ASSERT_EQ(stat(set.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u) << set;
  }
  std::string set;
  // The folder that holds the sets must already exist; it is not made on the way.
  EXPECT_FALSE(MakeSetFolder(folder.Path("missing"), now, set, error));
  EXPECT_NE(error.find("cannot make the set"), std::string::npos) << error;
}

TEST(SetFolderTest, TheLayoutsFoldersAreMadeAndItsFilesOpenedOnlyInsideTheSet) {
  TempFolder folder;
  folder.AddFile("outside/SECRET.TXT", "secret");
  folder.AddFile("set/C/NOTES/TODO.TXT", "todo");
  folder.AddFolder("set/C/LINKED");
  // One link stands in for a folder and the other for the file itself, so both the walk down and
  // the last step are tried.
  symlink(folder.Path("outside").c_str(), folder.Path("set/C/OUT").c_str());
  symlink(folder.Path("outside/SECRET.TXT").c_str(), folder.Path("set/C/LINKED/SECRET.TXT").c_str());
  const std::string set = folder.Path("set");
  auto path = [](char drive, std::vector<std::string> folders, std::string name) {
    return DosPath{drive, std::move(folders), std::move(name)};
  };
  std::string error;
  // Release hands the descriptor over to the test, which must then close it.
  int fd = OpenSetFile(set, path('C', {"NOTES"}, "TODO.TXT"), error).Release();
  EXPECT_GE(fd, 0) << error;
  if (fd >= 0) close(fd);
  EXPECT_LT(OpenSetFile(set, path('C', {"OUT"}, "SECRET.TXT"), error).fd(), 0);
  EXPECT_LT(OpenSetFile(set, path('C', {"LINKED"}, "SECRET.TXT"), error).fd(), 0);
  EXPECT_LT(OpenSetFile(set, path('C', {}, "NOTES"), error).fd(), 0);
  EXPECT_EQ(error, "not a plain file");

  std::string made;
  // Byte 8Eh is Ä in code page 437 and is written to the PC's disk as UTF-8. The file name X is
  // not part of the path that comes back.
  ASSERT_TRUE(MakeLayoutFolders(set, path('A', {"\x8E", "B"}, "X"), made, error)) << error;
  EXPECT_EQ(made, set + "/A/Ä/B");
  EXPECT_TRUE(folder.Exists("set/A/Ä/B"));
  EXPECT_FALSE(MakeLayoutFolders(set, path('C', {"OUT"}, "X"), made, error));
}

}  // namespace
