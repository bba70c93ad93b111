// A folder's listing in one pass, held against what two directory searches
// give (every subdirectory, then the files by the mask), and reading one
// entry's attributes.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dos.h"
#include "dos_temp_folder.h"

namespace dos = platform::dos;

namespace {

// One entry as both ways of listing a folder report it, so that whole listings compare with ==.
// BySearches builds the expected listing from FindFirst and FindNext, InOnePass takes it from a
// single ListFolder call, and the main test demands equal vectors, order included, for each mix of
// folder, mask, attributes and limit. The remaining tests pin down fixed results: links, errors,
// empty listings and the attributes of single entries. They share a fixture folder with ordinary,
// hidden, read-only and linked entries and a pipe.
struct Listed {
  std::string name;
  int attr;
  std::uint32_t size;
  std::uint16_t date, time;
  bool operator==(const Listed&) const = default;
};

// GoogleTest picks this up by its name and signature and prints entries with it when a comparison
// fails. Date and time count in the comparison but are not printed.
void PrintTo(const Listed& l, std::ostream* os) { *os << l.name << " attr " << l.attr << " size " << l.size; }

// The listing as two searches make it: the subdirectories found by *.* (no
// "."), then the files that a search without the directory bit finds, no
// volume label; cut at limit.
std::vector<Listed> BySearches(const std::string& directory, const std::string& pattern,
                               std::uint8_t attr, std::size_t limit) {
  std::vector<Listed> listed;
  dos::SearchRecord record;
  // Reads the record the running search has just filled. A full list doesn't end the search, it
  // only stops taking entries, and ".." passes while "." does not.
  auto keep = [&](bool directories) {
    if (listed.size() < limit && (record.attr & dos::kVolumeLabel) == 0 && record.name != "." &&
        ((record.attr & dos::kDirectory) != 0) == directories) {
      listed.push_back({record.name, record.attr, record.size, record.date, record.time});
    }
  };
  // Directories are searched by *.* whatever the pattern is, so a listing of *.TXT still shows
  // each subdirectory. This search also finds files, which keep(true) turns away.
  if ((attr & dos::kDirectory) != 0) {
    for (int e = dos::FindFirst(directory + "*.*", attr, record); e == 0; e = dos::FindNext(record)) keep(true);
  }
  // Without the directory bit (0x10) the second search can't report the subdirectories again.
  const std::uint8_t files_only = attr & ~dos::kDirectory;
  for (int e = dos::FindFirst(directory + pattern, files_only, record); e == 0; e = dos::FindNext(record)) {
    keep(false);
  }
  return listed;
}

std::vector<Listed> InOnePass(const std::string& mask, std::uint8_t attr, std::size_t limit, int& error) {
  std::vector<dos::FoundEntry> found;
  error = dos::ListFolder(mask, attr, limit, found);
  std::vector<Listed> listed;
  for (const dos::FoundEntry& f : found) listed.push_back({f.name, f.attr, f.size, f.date, f.time});
  return listed;
}

class DosListing : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every kind of entry, files and folders mixed in the folder's order.
    root_.AddFile("readme.txt", "hello");
    root_.AddFolder("Sub");
    root_.AddFile("Sub/inner.txt", "inner text");
    root_.AddFile("My Long Document.txt", std::string(300, 'x'));
    root_.AddFolder(".config");
    root_.AddFile(".hidden");
    root_.AddFolder("Zeta.dir");
    root_.AddFile("notes.TXT", "n");
    // Mode 0444 is what shows up as the read-only attribute.
    chmod(root_.AddFile("locked.txt", "ro").c_str(), 0444);
    mkfifo(root_.Path("pipe").c_str(), 0644);
    symlink("nowhere", root_.Path("broken").c_str());
    symlink("Sub", root_.Path("linked").c_str());
    symlink("readme.txt", root_.Path("alias.txt").c_str());
    // Thirty files with sizes from 0 to 29 bytes, so a mixed-up size shows. F1*.DAT picks eleven
    // of them: f1 and f10 to f19.
    for (int i = 0; i < 30; ++i) root_.AddFile("f" + std::to_string(i) + ".dat", std::string(i, 'd'));
    SetLocalTime(root_.Path("readme.txt"), 1999, 12, 31, 23, 59, 58);
    // Set after inner.txt was added, because adding an entry to a folder renews the folder's
    // modification time.
    SetLocalTime(root_.Path("Sub"), 2004, 6, 1, 8, 30, 0);
    dos::SetCriticalErrorHook(FailingCriticalErrorHook);
    dos::InitDrives("C=" + root_.Root() + ";A=");
  }
  void TearDown() override { dos::SetCriticalErrorHook(nullptr); }

  TempFolder root_;
};

TEST_F(DosListing, AgreesWithTheSearchesForEveryMaskAttributeAndLimit) {
  // "*." finds names without an extension, and NOTHING.X finds no file at all.
  const char* patterns[] = {"*.*", "*.TXT", "F1*.DAT", "README.TXT", "*.", "NOTHING.X"};
  const std::uint8_t attributes[] = {0x00, 0x02, 0x04, 0x10, 0x16, 0x3F};
  // 1 cuts within the directories. 3 is filled exactly by the root's visible ones (SUB, LINKED,
  // ZETA.DIR) for attribute 0x10, leaving no room for a file. 500 is more than the folder holds.
  const std::size_t limits[] = {1, 3, 500};
  for (const char* directory : {"C:\\", "C:\\SUB\\"}) {
    for (const char* pattern : patterns) {
      for (std::uint8_t attr : attributes) {
        for (std::size_t limit : limits) {
          SCOPED_TRACE(std::string(directory) + pattern + " attr " + std::to_string(attr) + " limit " +
                       std::to_string(limit));
          int error = -1;
          std::vector<Listed> listed = InOnePass(std::string(directory) + pattern, attr, limit, error);
          // Finding nothing is no error here, unlike in FindFirst, which answers 18 for a mask
          // without a match.
          EXPECT_EQ(error, 0);
          EXPECT_EQ(listed, BySearches(directory, pattern, attr, limit));
        }
      }
    }
  }
}

TEST_F(DosListing, DirectoriesFirstAndLinksDecidedByWhatTheyLeadTo) {
  int error = -1;
  // 0x16 is directory, hidden and system together, so .config belongs to the directories although
  // it is hidden and doesn't fit *.TXT.
  std::vector<Listed> listed = InOnePass("C:\\*.TXT", 0x16, 500, error);
  ASSERT_EQ(error, 0);
  std::vector<std::string> names;
  for (const Listed& l : listed) names.push_back(l.name);
  // Folder order within each group, so compare the groups as sets.
  ASSERT_GE(names.size(), 4u);
  // The ASSERT above ends the test when there are fewer than four names. Without it these
  // iterators could run past the end.
  std::vector<std::string> directories(names.begin(), names.begin() + 4);
  std::sort(directories.begin(), directories.end());
  EXPECT_EQ(directories, (std::vector<std::string>{"CONFIG~1", "LINKED", "SUB", "ZETA.DIR"}));
  std::vector<std::string> files(names.begin() + 4, names.end());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"ALIAS.TXT", "LOCKED.TXT", "MYLONG~1.TXT", "NOTES.TXT", "README.TXT"}))
      << "a link to a file is a file, a broken one is left out";
}

// A limit of 0 succeeds with an empty list, while a bad path or a drive without a disk gives an
// error and no entries.
TEST_F(DosListing, ErrorsAndTheEmptyCases) {
  struct Case {
    const char* mask;
    std::size_t limit;
    int error;
    std::size_t count;
  } cases[] = {
      {"C:\\NOPE\\*.*", 500, dos::kPathNotFound, 0},
      {"C:\\README.TXT\\*.*", 500, dos::kPathNotFound, 0},
      {"Q:\\*.*", 500, dos::kPathNotFound, 0},
      {"A:\\*.*", 500, 152, 0},
      {"C:\\SUB\\*.Z", 500, 0, 1},  // ".." only
      {"C:\\*.*", 0, 0, 0},
  };
  for (const Case& c : cases) {
    int error = -1;
    EXPECT_EQ(InOnePass(c.mask, 0x3F, c.limit, error).size(), c.count) << c.mask;
    EXPECT_EQ(error, c.error) << c.mask;
  }
}

TEST_F(DosListing, AttributesOfOneEntry) {
  // A missing last part answers kFileNotFound, a missing or non-directory part before it
  // kPathNotFound. Wildcards are not expanded, so *.TXT counts as a missing file. An attr of -1
  // marks rows where only the error is compared.
  struct Case {
    const char* name;
    int error;
    int attr;
  } cases[] = {
      {"C:\\README.TXT", 0, dos::kArchive},
      {"C:\\readme.txt.", 0, dos::kArchive},
      {"C:\\LOCKED.TXT", 0, dos::kArchive | dos::kReadOnly},
      {"C:\\SUB", 0, dos::kDirectory},
      {"C:\\SUB\\", 0, dos::kDirectory},
      {"C:\\LINKED", 0, dos::kDirectory},
      {"C:\\CONFIG~1", 0, dos::kDirectory | dos::kHidden},
      {"C:\\PIPE", 0, dos::kSystem},
      {"C:\\SUB\\..", 0, dos::kDirectory},
      {"C:\\", 0, dos::kDirectory},
      {"C:", 0, dos::kDirectory},
      {"C:\\NEW.TXT", dos::kFileNotFound, -1},
      {"C:\\BROKEN", dos::kFileNotFound, -1},
      {"C:\\*.TXT", dos::kFileNotFound, -1},
      {"C:\\NODIR\\NEW.TXT", dos::kPathNotFound, -1},
      {"C:\\README.TXT\\X", dos::kPathNotFound, -1},
      {"A:\\X", 152, -1},
  };
  for (const Case& c : cases) {
    // No row expects 0xFF, so a call that succeeds without storing the attributes is noticed.
    std::uint8_t attr = 0xFF;
    EXPECT_EQ(dos::GetAttributes(c.name, attr), c.error) << c.name;
    if (c.attr >= 0) {
      EXPECT_EQ(attr, c.attr) << c.name;
    }
  }
}

}  // namespace
