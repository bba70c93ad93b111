// Directory search over real host folders: attributes, the search attribute
// rules, "." and "..", the volume label, sizes, dates and errors.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "dos.h"
#include "dos_temp_folder.h"

namespace dos = platform::dos;

namespace {

// One entry of a directory search, cut down to its name and attributes. Search runs FindFirst and
// FindNext until an error ends them and collects the entries in the order reported. Tests that
// care about order, such as those for the label and the dots, read that vector, while the others
// turn it into a map with ByName. Sizes, dates and the end of a search are read straight from a
// SearchRecord. The fixture puts visible, hidden and linked entries and a pipe into the root of C:
// and leaves A: without a disk.
struct Found {
  std::string name;
  int attr;
};

// Every entry a search reports, in order; error is the search's last answer.
std::vector<Found> Search(const std::string& mask, std::uint8_t attr, int* error = nullptr) {
  std::vector<Found> found;
  dos::SearchRecord record;
  // The loop ends on the first answer other than 0, and that is what the caller gets: 18 when the
  // entries ran out, or FindFirst's own error, such as 3, when the search never began.
  int result = dos::FindFirst(mask, attr, record);
  while (result == 0) {
    found.push_back({record.name, record.attr});
    result = dos::FindNext(record);
  }
  if (error != nullptr) *error = result;
  return found;
}

// Drops the order, since the host folder's order isn't fixed. Two entries with one name would also
// become one, so counts are taken from the vector instead.
std::map<std::string, int> ByName(const std::vector<Found>& found) {
  std::map<std::string, int> names;
  for (const Found& f : found) names[f.name] = f.attr;
  return names;
}

class DosSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    root_.AddFile("readme.txt", "hello");
    root_.AddFile("My Long Document.txt");
    root_.AddFile(".hidden");
    root_.AddFolder("Sub");
    root_.AddFile("Sub/inner.txt");
    root_.AddFolder(".config");
    mkfifo(root_.Path("pipe").c_str(), 0644);
    // The target doesn't exist, so the link leads to nothing and must not be reported.
    symlink("nowhere", root_.Path("broken").c_str());
    symlink("Sub", root_.Path("linked").c_str());
    symlink("readme.txt", root_.Path("alias.txt").c_str());
    dos::SetCriticalErrorHook(FailingCriticalErrorHook);
    dos::InitDrives("C=" + root_.Root() + ";A=");
  }
  void TearDown() override { dos::SetCriticalErrorHook(nullptr); }

  TempFolder root_;
};

TEST_F(DosSearch, HiddenSystemAndDirectoriesOnlyWithTheirBits) {
  const int normal = dos::kArchive;
  // The bits only add to a search: ordinary files turn up in each row, special entries when their
  // bits are set. The hidden folder .config needs both 0x02 and 0x10, so it appears only for 0x12.
  struct Case {
    std::uint8_t attr;
    std::map<std::string, int> expected;
  } cases[] = {
      {0x00, {{"README.TXT", normal}, {"MYLONG~1.TXT", normal}, {"ALIAS.TXT", normal}}},
      {0x02,
       {{"README.TXT", normal}, {"MYLONG~1.TXT", normal}, {"ALIAS.TXT", normal},
        {"HIDDEN~1", normal | dos::kHidden}}},
      {0x04,
       {{"README.TXT", normal}, {"MYLONG~1.TXT", normal}, {"ALIAS.TXT", normal},
        {"PIPE", dos::kSystem}}},
      {0x10,
       {{"README.TXT", normal}, {"MYLONG~1.TXT", normal}, {"ALIAS.TXT", normal},
        {"SUB", dos::kDirectory}, {"LINKED", dos::kDirectory}}},
      {0x12,
       {{"README.TXT", normal}, {"MYLONG~1.TXT", normal}, {"ALIAS.TXT", normal},
        {"HIDDEN~1", normal | dos::kHidden}, {"SUB", dos::kDirectory},
        {"LINKED", dos::kDirectory}, {"CONFIG~1", dos::kDirectory | dos::kHidden}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ByName(Search("C:\\*.*", c.attr)), c.expected) << "attribute " << int(c.attr);
  }
  // Everything at once: the broken link never shows, the label comes first.
  std::vector<Found> all = Search("C:\\*.*", 0x3F);
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all[0].attr, dos::kVolumeLabel);
  // The folder's own name, qdos-XXXXXX, in 8.3 form: its first 8 characters.
  std::string label = root_.Root().substr(5, 8);
  for (char& ch : label) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  EXPECT_EQ(all[0].name, label);
  // The label, README.TXT, MYLONG~1.TXT, ALIAS.TXT, HIDDEN~1, PIPE, SUB, LINKED and CONFIG~1.
  EXPECT_EQ(all.size(), 9u);
  EXPECT_EQ(ByName(all).count("BROKEN"), 0u);
}

TEST_F(DosSearch, DotsFirstInSubdirectoriesOnly) {
  std::vector<Found> sub = Search("C:\\SUB\\*.*", 0x10);
  ASSERT_EQ(sub.size(), 3u);
  EXPECT_EQ(sub[0].name, ".");
  EXPECT_EQ(sub[1].name, "..");
  EXPECT_EQ(sub[0].attr, dos::kDirectory);
  EXPECT_EQ(sub[1].attr, dos::kDirectory);
  EXPECT_EQ(sub[2].name, "INNER.TXT");

  EXPECT_EQ(Search("C:\\SUB\\*.*", 0x00).size(), 1u);    // dots are directories
  EXPECT_EQ(Search("C:\\SUB\\*.TXT", 0x10).size(), 1u);  // and must match the pattern
  EXPECT_EQ(Search("C:\\SUB\\*.*", 0x08 | 0x10).size(), 3u);  // no label below the root
  // The root of a drive has no dot entries, even when directories are asked for.
  for (const Found& f : Search("C:\\*.*", 0x10)) {
    EXPECT_NE(f.name, ".");
    EXPECT_NE(f.name, "..");
  }
}

TEST_F(DosSearch, SizeDateAndTime) {
  std::string file = root_.AddFile("sized.dat", std::string(1234, 'x'));
  // DOS counts seconds in twos, so 31 is stored as 15. The year counts from 1980, so 1990 is
  // stored as 10.
  SetLocalTime(file, 1990, 3, 5, 14, 7, 31);
  std::string old_file = root_.AddFile("old.dat");
  SetTime(old_file, 0);  // 1970: before any DOS date
  std::string late_file = root_.AddFile("late.dat");
  // The year has seven bits and ends at 1980 + 127 = 2107. A later time becomes the last one that
  // fits, 31 December 2107, 23:59:58, just as one before 1980 becomes the start of 1 January 1980.
  SetLocalTime(late_file, 2200, 6, 1, 12, 0, 0);

  struct Case {
    const char* mask;
    std::uint32_t size;
    std::uint16_t date;
    std::uint16_t time;
  } cases[] = {
      {"SIZED.DAT", 1234, (10 << 9) | (3 << 5) | 5, (14 << 11) | (7 << 5) | 15},
      {"OLD.DAT", 0, (0 << 9) | (1 << 5) | 1, 0},
      {"LATE.DAT", 0, (127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29},
  };
  for (const Case& c : cases) {
    dos::SearchRecord record;
    ASSERT_EQ(dos::FindFirst(c.mask, 0, record), 0) << c.mask;
    EXPECT_EQ(record.size, c.size) << c.mask;
    EXPECT_EQ(record.date, c.date) << c.mask;
    EXPECT_EQ(record.time, c.time) << c.mask;
  }
}

TEST_F(DosSearch, ReadOnlyBitAlsoForTheSuperuser) {
  std::string file = root_.AddFile("locked.txt");
  // The attribute has to follow the file's mode. Asking whether the file can be written would not
  // do, since the superuser may write it regardless.
  chmod(file.c_str(), 0444);
  dos::SearchRecord record;
  ASSERT_EQ(dos::FindFirst("LOCKED.TXT", 0, record), 0);
  EXPECT_EQ(record.attr, dos::kArchive | dos::kReadOnly);
  ASSERT_EQ(dos::FindFirst("README.TXT", 0, record), 0);
  EXPECT_EQ(record.attr, dos::kArchive);
}

TEST_F(DosSearch, Errors) {
  struct Case {
    const char* mask;
    int error;
  } cases[] = {
      {"C:\\*.XYZ", 18},     {"C:\\NOPE\\*.*", 3},   {"C:\\README.TXT\\*.*", 3},
      {"Q:\\*.*", 3},        {"A:\\*.*", 152},       {"C:\\SUB\\", 18},
      {"BROKEN", 18},
  };
  for (const Case& c : cases) {
    int error = 0;
    // All attributes but the volume label (0x37), so that no label entry can turn up in a search
    // that must stay empty.
    EXPECT_TRUE(Search(c.mask, 0x3F & ~0x08, &error).empty()) << c.mask;
    EXPECT_EQ(error, c.error) << c.mask;
  }
  dos::SearchRecord record;
  ASSERT_EQ(dos::FindFirst("README.TXT", 0, record), 0);
  EXPECT_EQ(dos::FindNext(record), 18);
  // A finished search stays finished: asking again repeats 18.
  EXPECT_EQ(dos::FindNext(record), 18);
}

TEST_F(DosSearch, RelativeMasksSearchTheCurrentDirectory) {
  ASSERT_EQ(dos::ChangeDirectory("SUB"), 0);
  EXPECT_EQ(ByName(Search("*.TXT", 0)), (std::map<std::string, int>{{"INNER.TXT", dos::kArchive}}));
  // A drive letter without a backslash is still relative, so this searches SUB and not the root of
  // C:.
  EXPECT_EQ(ByName(Search("C:*.TXT", 0)), (std::map<std::string, int>{{"INNER.TXT", dos::kArchive}}));
  EXPECT_EQ(ByName(Search("..\\R*.*", 0)), (std::map<std::string, int>{{"README.TXT", dos::kArchive}}));
}

}  // namespace
