// A listing cut at its limit still counts what it would hold without it,
// from the folder's entry types alone.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "dos.h"
#include "dos_temp_folder.h"

namespace dos = platform::dos;

namespace {

class DosListingCount : public ::testing::Test {
 protected:
  void SetUp() override {
    root_.AddFolder("Sub");
    root_.AddFolder("Two");
    root_.AddFolder(".config");
    root_.AddFile(".hidden");
    root_.AddFile("readme.txt", "r");
    root_.AddFile("My Long Document.txt", "m");
    for (int i = 0; i < 20; ++i) root_.AddFile("f" + std::to_string(i) + ".dat", "d");
    dos::SetCriticalErrorHook(FailingCriticalErrorHook);
    dos::InitDrives("C=" + root_.Root());
  }
  void TearDown() override { dos::SetCriticalErrorHook(nullptr); }

  TempFolder root_;
};

// Without links or entries of untold types, the count is what an unlimited
// listing holds, for every mask, attribute and limit.
TEST_F(DosListingCount, IsWhatTheListingWithoutItsLimitHolds) {
  for (const char* mask : {"C:\\*.*", "C:\\*.TXT", "C:\\F1*.DAT", "C:\\SUB\\*.*", "C:\\NOTHING.X"}) {
    for (std::uint8_t attr : {0x00, 0x02, 0x10, 0x16}) {
      std::vector<dos::FoundEntry> whole;
      ASSERT_EQ(dos::ListFolder(mask, attr, 10000, whole), 0);
      for (std::size_t limit : {1, 3, 10, 500}) {
        SCOPED_TRACE(std::string(mask) + " attr " + std::to_string(attr) + " limit " + std::to_string(limit));
        std::vector<dos::FoundEntry> found;
        std::size_t all = 0;
        ASSERT_EQ(dos::ListFolder(mask, attr, limit, found, all), 0);
        EXPECT_EQ(found.size(), std::min(limit, whole.size()));
        EXPECT_EQ(all, whole.size());
      }
    }
  }
}

// Beyond the limit nothing is looked at: a link counts as a file when the
// mask matches it, whatever it leads to, even a broken one.
TEST_F(DosListingCount, BeyondTheLimitALinkCountsAsAFile) {
  symlink("nowhere", root_.Path("broken.txt").c_str());
  std::vector<dos::FoundEntry> found;
  std::size_t all = 0;
  ASSERT_EQ(dos::ListFolder("C:\\*.TXT", 0x10, 1, found, all), 0);
  EXPECT_EQ(all, 2u + 2u + 1u) << "SUB, TWO, the two text files and the link";
}

}  // namespace
