// A drive as a value: the same walk, names and patterns whether the drive
// is one of the table's letters or stands alone, and a confined drive that
// nothing leads out of.

#include <gtest/gtest.h>

#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "dos.h"
#include "dos_temp_folder.h"

namespace dos = platform::dos;

namespace {

// A drive's folder with a file and a folder of its own, and links in it to
// a folder and a file outside.
class DriveValueTest : public testing::Test {
 protected:
  void SetUp() override {
    root_ = outside_.AddFolder("drive");
    outside_.AddFolder("drive/Notes");
    outside_.AddFile("drive/Notes/todo.txt", "todo");
    outside_.AddFile("drive/README.TXT", "readme");
    outside_.AddFolder("secret");
    outside_.AddFile("secret/KEYS.TXT", "keys");
    ASSERT_EQ(symlink(outside_.Path("secret").c_str(), outside_.Path("drive/LINKED").c_str()), 0);
    ASSERT_EQ(symlink(outside_.Path("secret/KEYS.TXT").c_str(), outside_.Path("drive/KEYS.TXT").c_str()), 0);
  }

  // Walks from the root through the given folders, where an empty string stays at the root, and
  // collects the DOS names that match. A set is used because the order of the entries is not part
  // of what is tested.
  std::set<std::string> Matching(const dos::Drive& drive, const std::string& folders, const std::string& pattern) {
    dos::DriveDirectory directory = dos::RootOf(drive);
    EXPECT_EQ(dos::WalkDrive(drive, folders, directory), 0);
    std::vector<dos::NameEntry> entries;
    EXPECT_EQ(dos::MatchOnDrive(drive, directory, pattern, entries), 0);
    std::set<std::string> names;
    for (const dos::NameEntry& entry : entries) names.insert(entry.dos_name);
    return names;
  }

  TempFolder outside_;
  std::string root_;
};

TEST_F(DriveValueTest, APlainDriveWalksNamesAndFollowsLinksLikeTheTable) {
  const dos::Drive drive{root_, false};
  struct Case {
    const char* path;
    int error;
    // Looked at only when error is 0. With "..\\.." the empty string means the root itself, as
    // going up from the root stays there.
    const char* host_folder;  // below the drive's folder
  } cases[] = {
      {"NOTES", 0, "/Notes"},      {"notes\\", 0, "/Notes"},        {"\\NOTES\\..\\NOTES", 0, "/Notes"},
      {"..\\..", 0, ""},           {"LINKED", 0, "/LINKED"},        {"NOTES\\NOWHERE", dos::kPathNotFound, ""},
      {"README.TXT", dos::kPathNotFound, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The walk changes the directory in place, so each case starts from a fresh root.
    dos::DriveDirectory directory = dos::RootOf(drive);
    ASSERT_EQ(dos::WalkDrive(drive, c.path, directory), c.error);
    if (c.error == 0) {
      EXPECT_EQ(directory.host_folder, root_ + c.host_folder);
    }
  }
  // The table's letter over the same folder answers the same.
  dos::InitDrives("C=" + root_);
  std::string host;
  EXPECT_EQ(dos::ResolvePath("C:\\LINKED\\KEYS.TXT", host), 0);
  // The host path keeps the link's own name and does not show where it leads.
  EXPECT_EQ(host, root_ + "/LINKED/KEYS.TXT");
  EXPECT_EQ(Matching(drive, "", "*.TXT"), (std::set<std::string>{"README.TXT", "KEYS.TXT"}));
  EXPECT_EQ(Matching(drive, "NOTES", "T*.*"), std::set<std::string>{"TODO.TXT"});
}

TEST_F(DriveValueTest, AConfinedDriveFollowsNoLinkAndNoPathLeavesIt) {
  const dos::Drive drive{root_, true};
  // Steps are refused for what they are, not for where they end: "NOTES\\.." would come back to
  // the root and still fails.
  for (const char* path : {"LINKED", "..", "NOTES\\..", ".", "NOTES\\.\\", "LINKED\\..\\NOTES"}) {
    SCOPED_TRACE(path);
    dos::DriveDirectory directory = dos::RootOf(drive);
    EXPECT_EQ(dos::WalkDrive(drive, path, directory), dos::kPathNotFound);
  }
  dos::DriveDirectory notes = dos::RootOf(drive);
  ASSERT_EQ(dos::WalkDrive(drive, "\\NOTES\\", notes), 0);
  EXPECT_EQ(notes.host_folder, root_ + "/Notes");
  // The backslashes at both ends add no steps, so one folder gives one step.
  ASSERT_EQ(notes.steps.size(), 1u);
  EXPECT_EQ(notes.steps[0].dos_name, "NOTES");

  std::string host;
  const dos::DriveDirectory root = dos::RootOf(drive);
  // The link exists in the folder, yet it gets the same answer as a missing file.
  EXPECT_EQ(dos::FindOnDrive(drive, root, "keys.txt", host), dos::kFileNotFound);
  EXPECT_EQ(dos::FindOnDrive(drive, root, "readme.txt", host), 0);
  EXPECT_EQ(host, "README.TXT");
  // The final dot marks an empty extension part and is ignored. The answer is the host's spelling,
  // without the folder.
  EXPECT_EQ(dos::FindOnDrive(drive, notes, "TODO.TXT.", host), 0);
  EXPECT_EQ(host, "todo.txt");
  // Both links are left out, and "*.*" also matches NOTES, which has no extension.
  EXPECT_EQ(Matching(drive, "", "*.*"), (std::set<std::string>{"README.TXT", "NOTES"}));

  int fd = -1;
  // This call takes a host path and skips the name search, so the confinement has to hold here as
  // well. A failed open leaves fd as it was.
  EXPECT_EQ(dos::OpenOnDrive(drive, root_ + "/KEYS.TXT", fd), dos::kFileNotFound);
  EXPECT_EQ(fd, -1);
  ASSERT_EQ(dos::OpenOnDrive(drive, root_ + "/README.TXT", fd), 0);
  close(fd);
  // Only the confinement keeps the link out: the same drive unconfined opens it.
  ASSERT_EQ(dos::OpenOnDrive(dos::Drive{root_, false}, root_ + "/KEYS.TXT", fd), 0);
  close(fd);
}

TEST_F(DriveValueTest, ADriveWithoutADiskIsNotReadyAndAGoneFolderIsNotFound) {
  // An empty host folder means a drive with no disk in it, which gives the critical error and not
  // a plain path error.
  const dos::Drive empty{"", true};
  dos::DriveDirectory directory = dos::RootOf(empty);
  EXPECT_EQ(dos::WalkDrive(empty, "NOTES", directory), dos::CriticalError(dos::kCriticalDriveNotReady));
  const dos::Drive gone{outside_.Path("gone"), true};
  directory = dos::RootOf(gone);
  EXPECT_EQ(dos::WalkDrive(gone, "NOTES", directory), dos::kPathNotFound);
  std::vector<dos::NameEntry> entries;
  // Listing the root needs no walk first, so the missing folder must be noticed here too.
  EXPECT_EQ(dos::MatchOnDrive(gone, dos::RootOf(gone), "*.*", entries), dos::kPathNotFound);
}

}  // namespace
