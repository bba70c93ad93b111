// The host names kept beside the entry table, and the note that the pick
// window shows for an entry whose host name is not its DOS name.

#include "entry_host_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos.h"
#include "dos_temp_folder.h"
#include "entry_list.h"
#include "heap.h"
#include "path_ops.h"

namespace dos = platform::dos;

namespace {

class EntryHostNames : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetHeapBudget(platform::HeapUsed() + 640 * 1024);
    dos::InitDrives("C=" + root_.Root());
  }
  void TearDown() override { picker::FreeEntryTable(); }
  TempFolder root_;
};

// Sorted, as the picker shows them: each record's name, host name and note.
TEST_F(EntryHostNames, EachEntryKeepsItsOwnHostNameThroughTheSort) {
  root_.AddFolder("Work/Sub Folder");
  root_.AddFolder("Work/DOCS");
  root_.AddFile("Work/résumé.txt");
  root_.AddFile("Work/readme.txt");
  root_.AddFile("Work/README.md");
  root_.AddFile("Work/project plan.txt");
  root_.AddFile("Work/日本語.txt");
  ASSERT_TRUE(picker::AllocateEntryTable(1000));
  ASSERT_EQ(picker::GatherListing("C:\\WORK\\*.*", 63), 0);
  picker::SortEntries(1, picker::EntryCount);

  struct Row {
    std::string name;
    std::string host_name;  // empty: the DOS name itself
    std::string note;
  };
  std::vector<Row> expected = {
      {"..", "", ""},
      {"DOCS", "", ""},
      {"SUBFOL~1", "Sub Folder", "Sub Folder"},
      {"2ffd~1.txt", "日本語.txt", "???.txt"},
      {"projec~1.txt", "project plan.txt", "project plan.txt"},
      {"readme.md", "", ""},
      {"readme.txt", "", ""},
      {"resume.txt", "résumé.txt", "r\x82sum\x82.txt"},
  };
  ASSERT_EQ(picker::EntryCount, expected.size());
  for (std::uint16_t i = 1; i <= picker::EntryCount; ++i) {
    const Row& row = expected[i - 1];
    EXPECT_EQ(picker::TrimTrailing(picker::EntryTable[i].Name).Str(), row.name);
    EXPECT_EQ(std::string(picker::HostNameOf(i)), row.host_name) << row.name;
    EXPECT_EQ(picker::EntryNote(i).Str(), row.note) << row.name;
  }
  EXPECT_EQ(picker::HostNameOf(0), "");
  EXPECT_EQ(picker::HostNameOf(picker::EntryCount + 1), "");

  // The next listing forgets the last one's names.
  ASSERT_EQ(picker::GatherListing("C:\\WORK\\DOCS\\*.*", 63), 0);
  ASSERT_EQ(picker::EntryCount, 1);
  EXPECT_EQ(picker::HostNameOf(1), "");
}

}  // namespace
