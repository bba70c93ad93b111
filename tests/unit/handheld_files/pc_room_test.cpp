// The room a fetched file needs on the PC, asked of the folder's file
// system before anything is written.

#include "pc_room.h"

#include <gtest/gtest.h>

#include "temp_folder.h"

namespace handheld {
namespace {

TEST(PcRoom, IsTheLengthThreeTimesForTextAndAMebibyteToSpare) {
  const struct {
    std::uint64_t length;
    bool converts_text;
    std::uint64_t needed;
  } cases[] = {
      {0, false, 1048576},
      {1000, false, 1049576},
      {1000, true, 1051576},
      {33554432, true, 3 * 33554432ull + 1048576},
  };
  for (const auto& c : cases) EXPECT_EQ(RoomNeeded(c.length, c.converts_text), c.needed) << c.length;
}

// Against the file system the temporary folder is on: a file twice its free
// room does not fit, nor half of it converted (one and a half times), while
// half of it as it is does, with room to spare on any disk of more than a
// few mebibytes free.
TEST(PcRoom, IsTheFreeRoomOfTheFoldersFileSystem) {
  test_support::TempFolder folder;
  std::uint64_t free = 0;
  ASSERT_TRUE(FreeRoom(folder.Root(), free));
  ASSERT_GT(free, 16u * 1048576) << "the test needs a disk with some room";
  EXPECT_FALSE(HasRoomFor(folder.Root(), 2 * free, false));
  EXPECT_FALSE(HasRoomFor(folder.Root(), free / 2, true));
  EXPECT_TRUE(HasRoomFor(folder.Root(), free / 4, false));
  EXPECT_TRUE(HasRoomFor(folder.Path("not-there"), 2 * free, false)) << "a room that cannot be told refuses nothing";
}

}  // namespace
}  // namespace handheld
