// The directory entry list: records and their text, the sort, and gathering
// from real folders behind drive letters, with the table sized from the heap.

#include "entry_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "path_ops.h"
#include "dos.h"
#include "heap.h"
#include "pick_list.h"
#include "dos_temp_folder.h"

namespace dos = platform::dos;
using picker::EntryCount;
using picker::EntryTable;

namespace {

constexpr std::uint8_t kPickerAttribute = 63;
constexpr std::uint8_t kDirectoryBit = 0x10;

class EntryList : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetHeapBudget(platform::HeapUsed() + 640 * 1024);
    dos::SetCriticalErrorHook(FailingCriticalErrorHook);
    dos::InitDrives("C=" + root_.Root() + ";A=");
  }
  void TearDown() override {
    picker::FreeEntryTable();
    dos::SetCriticalErrorHook(nullptr);
  }

  // One directory as the file picker lists it: every subdirectory, then the
  // files by the mask.
  int ListLikeThePicker(const std::string& mask, std::uint8_t attribute = kPickerAttribute) {
    return picker::GatherListing(mask, attribute);
  }

  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (std::uint16_t i = 1; i <= EntryCount; ++i) {
      names.push_back(picker::TrimTrailing(EntryTable[i].Name).Str());
    }
    return names;
  }

  void SetRecord(std::uint16_t number, const char* name, std::uint8_t attr) {
    EntryTable[number].Attr = attr;
    EntryTable[number].Name = name;
    while (EntryTable[number].Name.Length() < 12) EntryTable[number].Name += ' ';
    EntryTable[number].Details = std::to_string(number);
  }

  TempFolder root_;
};

TEST_F(EntryList, ItemTextPositions) {
  std::string file = root_.AddFile("report.txt", std::string(1234, 'r'));
  SetLocalTime(file, 1990, 3, 5, 14, 7, 0);
  root_.AddFolder("Sub");
  SetLocalTime(root_.Path("Sub"), 2005, 12, 31, 0, 30, 0);
  std::string big = root_.Path("big.dat");
  ASSERT_EQ(truncate(root_.AddFile("big.dat").c_str(), 123456789), 0);
  SetLocalTime(big, 2000, 2, 29, 12, 5, 0);

  ASSERT_TRUE(picker::AllocateEntryTable(1000));
  ASSERT_EQ(ListLikeThePicker("C:\\*.*"), 0);
  picker::SortEntries(1, EntryCount);
  ASSERT_EQ(Names(), (std::vector<std::string>{"SUB", "big.dat", "report.txt"}));

  EXPECT_EQ(picker::ItemText(1).Str(), " SUB             <dir>  12/31/05  12:30a ");
  EXPECT_EQ(picker::ItemText(2).Str(), " big.dat       120564K   2/29/00  12:05p ");
  EXPECT_EQ(picker::ItemText(3).Str(), " report.txt       1234   3/05/90   2:07p ");
  std::string dir = picker::ItemText(1).Str();
  ASSERT_EQ(dir.size(), 41u);
  EXPECT_EQ(dir.substr(1, 12), "SUB         ");  // positions 2-13
  EXPECT_EQ(dir.substr(17, 5), "<dir>");         // 18-22
  EXPECT_EQ(dir.substr(24, 8), "12/31/05");      // 25-32
  EXPECT_EQ(dir.substr(34, 6), "12:30a");        // 35-40
  EXPECT_EQ(picker::ItemText(3).Str().substr(14, 8), "    1234");  // 15-22

  // The mark is set for a directory and left alone for a file.
  platform::AltColourMark = false;
  picker::ItemText(3);
  EXPECT_FALSE(platform::AltColourMark);
  picker::ItemText(1);
  EXPECT_TRUE(platform::AltColourMark);
  picker::ItemText(2);
  EXPECT_TRUE(platform::AltColourMark);
  platform::AltColourMark = false;
}

// Sizes of more than 8 digits: whole KiB with a K, rounded up so that the
// column never shows a file smaller than it is; 4 GiB and more saturate in
// the DOS view and show in MiB with a '+'.
TEST_F(EntryList, SizesThatDoNotFitTheColumn) {
  struct Case {
    const char* name;
    off_t size;
    const char* shown;
  } cases[] = {
      {"a", 99'999'999, "99999999"},
      {"b", 100'000'000, "  97657K"},
      {"c", 102'400'000, " 100000K"},
      {"d", 4'294'967'294, "4194304K"},
      {"e", 4'294'967'295, "  4095M+"},
      {"f", 5'368'709'120, "  4095M+"},  // 5 GiB
  };
  for (const Case& c : cases) ASSERT_EQ(truncate(root_.AddFile(c.name).c_str(), c.size), 0) << c.name;
  ASSERT_TRUE(picker::AllocateEntryTable(1000));
  ASSERT_EQ(ListLikeThePicker("C:\\*.*"), 0);
  picker::SortEntries(1, EntryCount);
  ASSERT_EQ(EntryCount, std::size(cases));
  for (std::uint16_t i = 1; i <= EntryCount; ++i) {
    EXPECT_EQ(picker::ItemText(i).Str().substr(14, 8), cases[i - 1].shown) << cases[i - 1].name;
  }
  dos::SearchRecord record;
  ASSERT_EQ(dos::FindFirst("C:\\F", kPickerAttribute, record), 0);
  EXPECT_EQ(record.size, 0xFFFFFFFFu) << "saturated, not wrapped round";
}

TEST_F(EntryList, SortPutsDirectoriesFirstThenByName) {
  ASSERT_TRUE(picker::AllocateEntryTable(0));
  const std::uint8_t dir = kDirectoryBit;
  SetRecord(1, "a1.txt", 0x20);
  SetRecord(2, "b", 0x20);
  SetRecord(3, "ZED", dir);
  SetRecord(4, "a.txt", 0x20);
  SetRecord(5, "..", dir);
  SetRecord(6, "_x", 0x20);
  SetRecord(7, "ABC", dir | 0x02);
  EntryCount = 7;
  picker::SortEntries(1, 7);
  EXPECT_EQ(Names(), (std::vector<std::string>{"..", "ABC", "ZED", "_x", "a.txt", "a1.txt", "b"}));
  EXPECT_EQ(picker::FirstFileItem(), 4);
  // Whole records move: the details travel with their names.
  EXPECT_EQ(EntryTable[5].Details, "4");
  EXPECT_EQ(EntryTable[1].Details, "5");

  // A range leaves the records outside it alone.
  SetRecord(1, "zz", 0x20);
  SetRecord(2, "yy", 0x20);
  SetRecord(3, "xx", 0x20);
  SetRecord(4, "ww", 0x20);
  picker::SortEntries(2, 3);
  EXPECT_EQ(Names()[0], "zz");
  EXPECT_EQ(Names()[1], "xx");
  EXPECT_EQ(Names()[2], "yy");
  EXPECT_EQ(Names()[3], "ww");
}

TEST_F(EntryList, SortAgreesWithAReferenceOrder) {
  ASSERT_TRUE(picker::AllocateEntryTable(0));
  std::mt19937 random(4);
  std::set<std::string> used;
  std::vector<std::pair<bool, std::string>> expected;
  const std::string letters = "abcdefgh.1_~";
  while (EntryCount < 500) {
    std::string name;
    for (int n = 1 + random() % 12; n > 0; --n) name += letters[random() % letters.size()];
    if (!used.insert(name).second) continue;
    bool directory = random() % 3 == 0;
    SetRecord(++EntryCount, name.c_str(), directory ? kDirectoryBit : 0x20);
    expected.emplace_back(!directory, name);
  }
  std::sort(expected.begin(), expected.end());
  picker::SortEntries(1, EntryCount);
  std::vector<std::string> names = Names();
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(names[i], expected[i].second) << "record " << i + 1;
  }
  // Sorting what is sorted keeps it, and the empty table is left alone.
  picker::SortEntries(1, EntryCount);
  EXPECT_EQ(Names(), names);
  EntryCount = 0;
  picker::SortEntries(1, 0);
  EXPECT_EQ(picker::FirstFileItem(), 1);
}

TEST_F(EntryList, FirstFileItemWhenAllAreDirectories) {
  ASSERT_TRUE(picker::AllocateEntryTable(0));
  SetRecord(1, "..", kDirectoryBit);
  SetRecord(2, "SUB", kDirectoryBit);
  EntryCount = 2;
  EXPECT_EQ(picker::FirstFileItem(), 1);
}

TEST_F(EntryList, GatheringFilesAndEveryDirectory) {
  root_.AddFile("notes.txt");
  root_.AddFile("Readme.TXT");
  root_.AddFile("image.png");
  root_.AddFolder("Docs");
  root_.AddFolder("Docs/Deeper");
  root_.AddFile("Docs/inner.txt");
  ASSERT_TRUE(picker::AllocateEntryTable(1000));

  // *.TXT lists the matching files and every subdirectory; files in lower
  // case, directories as DOS names them.
  ASSERT_EQ(ListLikeThePicker("C:\\*.TXT"), 0);
  picker::SortEntries(1, EntryCount);
  EXPECT_EQ(Names(), (std::vector<std::string>{"DOCS", "notes.txt", "readme.txt"}));

  // A subdirectory lists "..", never ".".
  ASSERT_EQ(ListLikeThePicker("C:\\DOCS\\*.*"), 0);
  picker::SortEntries(1, EntryCount);
  EXPECT_EQ(Names(), (std::vector<std::string>{"..", "DEEPER", "inner.txt"}));

  // Without the directory bit only files.
  ASSERT_EQ(ListLikeThePicker("C:\\DOCS\\*.*", kPickerAttribute & ~kDirectoryBit), 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"inner.txt"}));

  // A missing directory counts as an empty one.
  EXPECT_EQ(ListLikeThePicker("C:\\NOPE\\*.*"), 0);
  EXPECT_EQ(EntryCount, 0);
}

TEST_F(EntryList, EmptyRootLeavesTheTableEmpty) {
  root_.AddFolder("Sub");
  ASSERT_TRUE(picker::AllocateEntryTable(1000));
  EXPECT_EQ(ListLikeThePicker("C:\\*.TXT", kPickerAttribute & ~kDirectoryBit), 0);
  EXPECT_EQ(EntryCount, 0);
}

TEST_F(EntryList, HiddenAndSystemOnlyWithTheirBitsAndNeverALabel) {
  root_.AddFile("plain.txt");
  root_.AddFile(".secret");
  mkfifo(root_.Path("pipe").c_str(), 0644);
  ASSERT_TRUE(picker::AllocateEntryTable(1000));

  struct Case {
    std::uint8_t attribute;
    std::vector<std::string> names;
  } cases[] = {
      {0x00, {"plain.txt"}},
      {0x02, {"plain.txt", "secret~1"}},
      {0x04, {"pipe", "plain.txt"}},
      {0x08, {"plain.txt"}},  // the root's volume label is found but never listed
      {kPickerAttribute, {"pipe", "plain.txt", "secret~1"}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(ListLikeThePicker("C:\\*.*", c.attribute), 0);
    picker::SortEntries(1, EntryCount);
    EXPECT_EQ(Names(), c.names) << "attribute " << int(c.attribute);
    for (std::uint16_t i = 1; i <= EntryCount; ++i) {
      EXPECT_EQ(EntryTable[i].Attr & dos::kVolumeLabel, 0);
    }
  }
  // The label is there to be found: the search reports it first.
  dos::SearchRecord record;
  ASSERT_EQ(dos::FindFirst("C:\\*.*", kPickerAttribute, record), 0);
  EXPECT_EQ(record.attr, dos::kVolumeLabel);
}

// A full table ends a gathering: the files beyond it are not listed.
TEST_F(EntryList, CeilingOf500EndsTheGathering) {
  for (int i = 0; i < 520; ++i) root_.AddFile("f" + std::to_string(i) + ".txt");
  root_.AddFolder("Sub1");
  root_.AddFolder("Sub2");
  ASSERT_TRUE(picker::AllocateEntryTable(1000));
  EXPECT_EQ(picker::MaxEntries, 500);
  ASSERT_EQ(ListLikeThePicker("C:\\*.*"), 0);
  EXPECT_EQ(EntryCount, 500);
  EXPECT_EQ((std::set<std::string>{Names()[0], Names()[1]}), (std::set<std::string>{"SUB1", "SUB2"}));
  for (std::uint16_t i = 3; i <= EntryCount; ++i) EXPECT_EQ(EntryTable[i].Attr & kDirectoryBit, 0) << i;
  // A listing fills the table afresh: the same listing again is the same 500.
  std::vector<std::string> first = Names();
  EXPECT_EQ(picker::GatherListing("C:\\*.*", kPickerAttribute), 0);
  EXPECT_EQ(Names(), first);
}

TEST_F(EntryList, TableSizedFromTheHeap) {
  struct Case {
    std::size_t free_bytes;
    std::uint32_t cells;
    bool allocated;
    int max_entries;
  } cases[] = {
      {640 * 1024, 2000, true, 500},
      {21500 + 100 + 2 * 2000 + 1, 2000, true, 500},  // 500 records fit with room to spare
      {21500 + 100 + 2 * 2000, 2000, true, 500},      // exactly: space div 43 is 500 still
      {21499 + 100 + 2 * 2000, 2000, true, 499},
      {2000, 200, true, 34},                          // (2000 - 400 - 100) div 43
      {86 + 100 + 400, 200, true, 2},
      {85 + 100 + 400, 200, false, 0},
      {100, 200, false, 0},  // negative space
  };
  for (const Case& c : cases) {
    platform::SetHeapBudget(platform::HeapUsed() + c.free_bytes);
    const std::size_t used_before = platform::HeapUsed();
    EXPECT_EQ(picker::AllocateEntryTable(c.cells), c.allocated) << c.free_bytes;
    EXPECT_EQ(picker::MaxEntries, c.max_entries) << c.free_bytes;
    EXPECT_EQ(platform::HeapUsed() - used_before,
              static_cast<std::size_t>(c.max_entries) * picker::kEntryRecordSize);
    picker::FreeEntryTable();
    EXPECT_EQ(platform::HeapUsed(), used_before);
  }

  // A table sized down holds only that many entries.
  for (int i = 0; i < 50; ++i) root_.AddFile("f" + std::to_string(i) + ".txt");
  platform::SetHeapBudget(platform::HeapUsed() + 2000);
  ASSERT_TRUE(picker::AllocateEntryTable(200));
  ASSERT_EQ(ListLikeThePicker("C:\\*.*"), 0);
  EXPECT_EQ(EntryCount, 34);
}

TEST_F(EntryList, DriveWithoutDiskAnswers152) {
  ASSERT_TRUE(picker::AllocateEntryTable(1000));
  EntryCount = 0;
  EXPECT_EQ(picker::GatherListing("A:\\*.*", kPickerAttribute & ~kDirectoryBit), 152);
  EXPECT_EQ(EntryCount, 0);
}

}  // namespace
