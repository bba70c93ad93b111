// The records of broken-off transfers: where they live, the folder they are
// kept in (made private, refused when it is a link or another user's), one
// record a device whatever its name, and nothing in the folder followed.

#include "broken_off_record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "temp_folder.h"
#include "unprivileged.h"

namespace handheld {
namespace {

TEST(BrokenOffRecord, TheStateFolderFollowsXdgStateHomeOrTheHome) {
  const struct {
    const char* xdg_state_home;
    const char* home;
    const char* folder;
  } cases[] = {
      {"/x/state", "/home/u", "/x/state/quorvel"},
      {"/x/state/", "/home/u", "/x/state/quorvel"},
      {"relative/state", "/home/u", "/home/u/.local/state/quorvel"},  // a relative one is ignored
      {"", "/home/u", "/home/u/.local/state/quorvel"},
      {nullptr, "/home/u/", "/home/u/.local/state/quorvel"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DefaultStateFolder(c.xdg_state_home, c.home), c.folder)
        << (c.xdg_state_home ? c.xdg_state_home : "(unset)");
  }
}

TEST(BrokenOffRecord, TheFolderIsMadePrivateWithTheFoldersItNeeds) {
  test_support::TempFolder temp;
  std::string folder = temp.Path("state/deeper/quorvel");
  std::string reason;
  EXPECT_FALSE(OpenStateFolder(folder, false, reason).valid()) << "reading makes nothing";
  EXPECT_FALSE(std::filesystem::exists(folder));
  int fd = OpenStateFolder(folder, true, reason).Release();
  ASSERT_GE(fd, 0) << reason;
  close(fd);
  for (const std::string& made : {temp.Path("state"), temp.Path("state/deeper"), folder}) {
    struct stat info {};
    ASSERT_EQ(stat(made.c_str(), &info), 0) << made;
    EXPECT_EQ(info.st_mode & 07777, 0700u) << made;
  }
}

TEST(BrokenOffRecord, ALinkInTheFoldersPlaceIsRefused) {
  test_support::TempFolder temp;
  std::string elsewhere = temp.AddFolder("elsewhere");
  std::filesystem::create_symlink(elsewhere, temp.Path("quorvel"));
  std::string reason;
  EXPECT_FALSE(OpenStateFolder(temp.Path("quorvel"), true, reason).valid());
  EXPECT_NE(reason.find("is no folder"), std::string::npos) << reason;
}

// As root the test makes the folder and hands it to nobody, who must refuse it.
TEST(BrokenOffRecord, AFolderOfAnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can make a folder that another user meets";
  test_support::TempFolder temp;
  chmod(temp.Root().c_str(), 0755);
  std::string folder = temp.AddFolder("quorvel");
  chmod(folder.c_str(), 0777);
  int answer = unprivileged::Run([&] {
    std::string reason;
    int fd = OpenStateFolder(folder, true, reason).Release();
    if (fd >= 0) return 1;
    return reason.find("belongs to another user") != std::string::npos ? 0 : 2;
  });
  if (answer == unprivileged::kCannotDrop) GTEST_SKIP() << "no user to switch to";
  EXPECT_EQ(answer, 0);
}

TEST(BrokenOffRecord, IsWrittenReadAndRemovedUnderTheDevicesNumber) {
  test_support::TempFolder temp;
  std::string reason;
  int fd = OpenStateFolder(temp.Path("quorvel"), true, reason).Release();
  ASSERT_GE(fd, 0) << reason;
  // Two names of one device are one record.
  std::filesystem::create_symlink("/dev/null", temp.Path("by-id-null"));
  std::string name = RecordName("/dev/null");
  ASSERT_FALSE(name.empty());
  EXPECT_EQ(RecordName(temp.Path("by-id-null")), name);
  EXPECT_NE(RecordName("/dev/zero"), name);
  EXPECT_EQ(RecordName(temp.Path("not-there")), "");

  std::string error;
  ASSERT_TRUE(WriteRecord(fd, name, {"/dev/ttyUSB0", "FT /T BIG.BIN", 1767225600}, error)) << error;
  auto record = ReadRecord(fd, name);
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->port, "/dev/ttyUSB0");
  EXPECT_EQ(record->command, "FT /T BIG.BIN");
  EXPECT_EQ(record->when, 1767225600);
  struct stat info {};
  ASSERT_EQ(fstatat(fd, name.c_str(), &info, 0), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // Only the record is left: its temporary went into its place.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.Path("quorvel")), {}), 1);
  RemoveRecord(fd, name);
  EXPECT_FALSE(ReadRecord(fd, name).has_value());
  close(fd);
}

// A link planted under a record's name is not read, and a record written
// there replaces the link instead of writing where it leads.
TEST(BrokenOffRecord, ALinkUnderTheRecordsNameIsNeitherReadNorFollowed) {
  test_support::TempFolder temp;
  std::string reason;
  int fd = OpenStateFolder(temp.Path("quorvel"), true, reason).Release();
  ASSERT_GE(fd, 0) << reason;
  std::string target = temp.AddFile("target", "port\nFT /T X\n1\n");
  std::string name = RecordName("/dev/null");
  std::filesystem::create_symlink(target, temp.Path("quorvel/" + name));
  EXPECT_FALSE(ReadRecord(fd, name).has_value());
  std::string error;
  ASSERT_TRUE(WriteRecord(fd, name, {"/dev/null", "FT /R Y", 2}, error)) << error;
  EXPECT_EQ(temp.ReadFile("target"), "port\nFT /T X\n1\n");
  EXPECT_FALSE(std::filesystem::is_symlink(temp.Path("quorvel/" + name)));
  EXPECT_EQ(ReadRecord(fd, name)->command, "FT /R Y");
  close(fd);
}

}  // namespace
}  // namespace handheld
