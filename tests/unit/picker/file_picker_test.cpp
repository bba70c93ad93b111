// The file picker on real folders behind drive letters: which lists it shows
// (read from video memory while each pick waits), what it answers for every
// kind of mask, the window's width, the starting item, and that every end
// puts the item-column count, the heap and the current directory back.

#include "file_picker.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "entry_list.h"
#include "dos.h"
#include "heap.h"
#include "keys.h"
#include "pick_list.h"
#include "windows.h"
#include "dos_temp_folder.h"
#include "pick_test_console.h"
#include "screen_text.h"
#include "unprivileged.h"

namespace dos = platform::dos;
namespace key = platform::key;
using testing_screen::AttrAt;
using testing_screen::CharAt;
using testing_screen::SnapshotConsole;

namespace {

constexpr std::uint8_t kEveryEntry = 63;
const platform::ColourSet kColours{0x07, 0x07, 0x0F, 0x70, 0x0F, 0x78};
// A value the picker never sets itself, to see that it is put back.
constexpr std::uint8_t kCallerColumns = 2;

// One pick window as it stood while the pick waited.
struct ListView {
  std::string header;  // the top frame's text between the frame lines
  int right = 0;       // the column of the top-right corner
  std::vector<std::string> names;
  int highlighted = 0;  // item number of the highlighted row
  bool operator==(const ListView&) const = default;
};

ListView ReadList() {
  ListView view;
  int column = 1;
  while (column <= platform::kScreenColumns && CharAt(1, column) != 0xB8) ++column;
  view.right = column;
  std::string top;
  for (int c = 2; c < view.right; ++c) top += static_cast<char>(CharAt(1, c));
  std::size_t first = top.find_first_not_of('\xCD');
  std::size_t last = top.find_last_not_of('\xCD');
  if (first != std::string::npos) view.header = top.substr(first, last - first + 1);
  for (int row = 2; row <= platform::kScreenRows && CharAt(row, 1) == 0xB3; ++row) {
    std::string name;
    for (int c = 3; c <= 14; ++c) name += static_cast<char>(CharAt(row, c));
    name.erase(name.find_last_not_of(' ') + 1);
    view.names.push_back(name);
    // Files highlight in 70h, folders in their alternate 78h.
    if (AttrAt(row, 3) == 0x70 || AttrAt(row, 3) == 0x78) view.highlighted = row - 1;
  }
  return view;
}

struct Outcome {
  std::uint16_t result = 0;
  std::string name;
  std::uint16_t item = 0;
  std::vector<ListView> lists;  // each list as it first waited for a key
  int ran_dry = 0;              // Esc keys given because the keys ran out
};

class FilePicker : public ::testing::Test {
 protected:
  void SetUp() override {
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    host_cwd_ = cwd;

    c_.AddFile("top.txt", "top");
    c_.AddFolder("work");
    c_.AddFile("work/readme.txt", "text");
    c_.AddFile("work/readme", "plain");
    c_.AddFile("work/notes.txt", "notes");
    c_.AddFile("work/data.bin", "data");
    chmod(c_.AddFile("work/ro.txt", "locked").c_str(), 0444);
    c_.AddFolder("work/sub");
    c_.AddFile("work/sub/inner.txt", "inner");
    c_.AddFile("work/sub/other.dat", "other");
    c_.AddFolder("work/sub/deep");

    platform::SetActiveConsole(&console_);
    console_.Reset();
    platform::ResetVideo();
    platform::CloseAllWindows();
    platform::TypeAhead = 0;
    platform::ListMouseEnabled = false;
    platform::SetHeapBudget(platform::HeapUsed() + platform::kDefaultHeapBudget);
    dos::SetCriticalErrorHook(FailingCriticalErrorHook);
    dos::InitDrives("C=" + c_.Root() + ";A=" + a_.Root() + ";B=");
    ASSERT_EQ(dos::ChangeDirectory("C:\\WORK"), 0);
  }
  void TearDown() override {
    platform::CloseAllWindows();
    platform::SetActiveConsole(nullptr);
    platform::PickColumns = 1;
    platform::SetHeapBudget(platform::kDefaultHeapBudget);
    dos::SetCriticalErrorHook(nullptr);
    chdir(host_cwd_.c_str());
  }

  // One call with keys queued (Esc once they run out). Checks what every end
  // of a call must leave behind: the caller's column count, the heap, no
  // window, and the current drive and directory from before.
  Outcome Pick(const std::string& mask, std::vector<std::uint16_t> keys = {},
               std::uint16_t item = 0, std::uint8_t columns = 1, std::uint8_t left = 1) {
    console_.Reset();
    for (std::uint16_t k : keys) console_.PushKey(k);
    int drive_before = dos::GetCurrentDrive();
    std::string directory_before, directory_after;
    dos::GetCurrentDirectory(0, directory_before);
    std::size_t heap_before = platform::HeapUsed();
    platform::PickColumns = kCallerColumns;

    Outcome out;
    platform::String79 chosen = "left over";
    out.item = item;
    out.result = picker::PickFile(platform::String79(mask), kEveryEntry, left, 1, 25, columns,
                                  kColours, chosen, out.item);
    out.name = chosen.Str();
    out.ran_dry = console_.RanDry();

    EXPECT_EQ(platform::PickColumns, kCallerColumns) << mask;
    EXPECT_EQ(platform::HeapUsed(), heap_before) << mask;
    EXPECT_EQ(platform::WindowCount(), 0) << mask;
    EXPECT_EQ(dos::GetCurrentDrive(), drive_before) << mask;
    dos::GetCurrentDirectory(0, directory_after);
    EXPECT_EQ(directory_after, directory_before) << mask;

    for (std::size_t i = 0; i < console_.snapshots.size(); ++i) {
      console_.Show(i);
      ListView view = ReadList();
      if (out.lists.empty() || out.lists.back().header != view.header ||
          out.lists.back().names != view.names) {
        out.lists.push_back(view);
      }
    }
    return out;
  }

  TempFolder c_;
  TempFolder a_;  // a disk without a single entry
  SnapshotConsole console_;
  std::string host_cwd_;
};

const std::vector<std::string> kWorkAll = {"..",     "SUB",        "data.bin", "notes.txt",
                                           "readme", "readme.txt", "ro.txt"};

TEST_F(FilePicker, MasksThatListTheWorkFolderWithAllFiles) {
  struct Case {
    const char* mask;
    const char* current;  // the current directory of C: for the call
  } cases[] = {
      {"", "C:\\WORK"},         {"C:\\WORK\\", "C:\\WORK"}, {"C:\\WORK", "C:\\WORK"},
      {"c:\\work", "C:\\"},     {"WORK", "C:\\"},           {"SUB\\..", "C:\\WORK"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(dos::ChangeDirectory(c.current), 0);
    Outcome out = Pick(c.mask);
    EXPECT_EQ(out.result, 0) << c.mask;
    EXPECT_EQ(out.name, "") << c.mask << ": Esc chooses nothing";
    ASSERT_EQ(out.lists.size(), 1u) << c.mask;
    EXPECT_EQ(out.lists[0].header, " C:\\WORK\\*.* ") << c.mask;
    EXPECT_EQ(out.lists[0].names, kWorkAll) << c.mask;
    EXPECT_EQ(out.lists[0].highlighted, 3) << c.mask << ": the first file after the folders";
    EXPECT_EQ(out.ran_dry, 1) << c.mask;
  }
}

TEST_F(FilePicker, APatternStaysAcrossMovesAndFoldersAreAlwaysListed) {
  // Into SUB, back up with "..", up again to the root, then Esc.
  Outcome out = Pick("*.txt", {key::kUp, key::kEnter, key::kHome, key::kEnter, key::kHome,
                               key::kEnter});
  EXPECT_EQ(out.result, 0);
  EXPECT_EQ(out.name, "");
  ASSERT_EQ(out.lists.size(), 4u);
  EXPECT_EQ(out.lists[0].header, " C:\\WORK\\*.TXT ");
  EXPECT_EQ(out.lists[0].names, (std::vector<std::string>{"..", "SUB", "notes.txt", "readme.txt", "ro.txt"}));
  EXPECT_EQ(out.lists[1].header, " C:\\WORK\\SUB\\*.TXT ");
  EXPECT_EQ(out.lists[1].names, (std::vector<std::string>{"..", "DEEP", "inner.txt"}));
  EXPECT_EQ(out.lists[1].highlighted, 3);
  EXPECT_EQ(out.lists[2], out.lists[0]) << "the parent, with the same pattern";
  EXPECT_EQ(out.lists[3].header, " C:\\*.TXT ");
  EXPECT_EQ(out.lists[3].names, (std::vector<std::string>{"WORK", "top.txt"})) << "a root has no ..";
  for (const ListView& list : out.lists) EXPECT_EQ(list.right, 43) << list.header;

  // A file chosen in a subdirectory comes back with its full name.
  out = Pick("*.TXT", {key::kUp, key::kEnter, key::kEnter});
  EXPECT_EQ(out.result, 0);
  EXPECT_EQ(out.name, "C:\\WORK\\SUB\\INNER.TXT");
  EXPECT_EQ(out.item, 3);
  EXPECT_EQ(out.ran_dry, 0);
}

TEST_F(FilePicker, MasksAnsweredWithoutAList) {
  struct Case {
    const char* mask;
    std::uint16_t result;
    const char* name;
  } cases[] = {
      {"README.TXT", 0, "C:\\WORK\\README.TXT"},
      {"readme", 0, "C:\\WORK\\README"},  // named directly: no closing dot
      {"README.", 0, "C:\\WORK\\README."},  // as the picker hands it back
      {"c:\\work\\readme.", 0, "C:\\WORK\\README."},
      {"SUB\\INNER.TXT", 0, "C:\\WORK\\SUB\\INNER.TXT"},
      {"..\\TOP.TXT", 0, "C:\\TOP.TXT"},
      {"NEW.TXT", 3, "C:\\WORK\\NEW.TXT"},
      {"RO.TXT", 3, "C:\\WORK\\RO.TXT"},  // cannot be opened for writing
      {"NODIR\\NEW.TXT", 1, ""},
      {"NODIR\\*.*", 2, ""},
      {"A:", 2, ""},
      {"A:\\", 2, ""},
      {"A:*.TXT", 2, ""},
      {"B:", 152, ""},
      {"B:*.*", 152, ""},
      {"Q:\\*.*", 2, ""},  // not a drive: nothing to list
  };
  for (const Case& c : cases) {
    Outcome out = Pick(c.mask, {}, 6);
    EXPECT_EQ(out.result, c.result) << c.mask;
    EXPECT_EQ(out.name, c.name) << c.mask;
    EXPECT_TRUE(out.lists.empty()) << c.mask;
    EXPECT_EQ(out.ran_dry, 0) << c.mask;
    EXPECT_EQ(out.item, 6) << c.mask;
  }
}

TEST_F(FilePicker, AFileSelectedInAListAndTheItemItStartsOn) {
  // From the first file (item 3) down to README, item 5.
  Outcome out = Pick("", {key::kDown, key::kDown, key::kEnter});
  EXPECT_EQ(out.result, 0);
  EXPECT_EQ(out.name, "C:\\WORK\\README.") << "selected in a list: the closing dot";
  EXPECT_EQ(out.item, 5);

  struct Case {
    const char* mask;
    std::uint16_t item;
    int highlighted;
  } cases[] = {
      {"", 0, 3},          // the first file after the folders
      {"", 6, 6},          // the caller's item
      {"", 7, 7},          // the last of 7
      {"", 8, 1},          // beyond the count
      {"SUB\\*.Z", 0, 1},  // folders only
  };
  for (const Case& c : cases) {
    out = Pick(c.mask, {}, c.item);
    ASSERT_EQ(out.lists.size(), 1u) << c.item;
    EXPECT_EQ(out.lists[0].highlighted, c.highlighted) << c.mask << " item " << c.item;
    EXPECT_EQ(out.result, 0);
    EXPECT_EQ(out.name, "");
    EXPECT_EQ(out.item, c.item) << "Esc leaves the item alone";
  }
}

TEST_F(FilePicker, WindowWidthFromTheColumnsAndTheMask) {
  // "C:\WORK\" + n times ".\" + "*.TXT": a mask of 13 + 2n characters that
  // lists C:\WORK with *.TXT.
  auto long_mask = [](int n) {
    std::string mask = "C:\\WORK\\";
    for (int i = 0; i < n; ++i) mask += ".\\";
    return mask + "*.TXT";
  };
  struct Case {
    std::string mask;
    std::uint8_t left, columns;
    int right;
  } cases[] = {
      {"", 1, 1, 43},
      {long_mask(13), 1, 1, 43},  // 39 characters
      {long_mask(14), 1, 1, 45},  // 41: room for the header
      {long_mask(32), 1, 1, 80},  // 77: no further than the last column
      {"", 1, 2, 43},             // two columns do not fit: one
      {"", 20, 1, 62},
      {"", 38, 1, 80},
  };
  for (const Case& c : cases) {
    Outcome out = Pick(c.mask, {}, 0, c.columns, c.left);
    EXPECT_EQ(out.result, 0) << c.mask;
    ASSERT_EQ(out.lists.size(), 1u) << c.mask;
    EXPECT_EQ(out.lists[0].right, c.right) << c.mask << " left " << int(c.left);
    EXPECT_EQ(CharAt(1, c.left), 0xD5) << c.mask;
    int bottom = static_cast<int>(out.lists[0].names.size()) + 2;
    EXPECT_EQ(CharAt(bottom, c.right), 0xBE) << c.mask;
  }
  // A move from a directory written at length goes on from its full form.
  Outcome moved = Pick(long_mask(32), {key::kUp, key::kEnter});
  ASSERT_EQ(moved.lists.size(), 2u);
  EXPECT_EQ(moved.lists[0].header, " C:\\WORK\\*.TXT ");
  EXPECT_EQ(moved.lists[1].header, " C:\\WORK\\SUB\\*.TXT ");
  EXPECT_EQ(moved.lists[1].right, 80) << "the width of the first list";

  struct NoFit {
    std::uint8_t left, columns;
  } no_fit[] = {{1, 0}, {39, 1}, {79, 3}};
  for (const NoFit& c : no_fit) {
    Outcome out = Pick("", {}, 0, c.columns, c.left);
    EXPECT_EQ(out.result, 5) << "left " << int(c.left) << " columns " << int(c.columns);
    EXPECT_TRUE(out.lists.empty());
  }
}

TEST_F(FilePicker, TooLittleMemoryGivesFour) {
  // The table is sized from what is left after twice the window's cells
  // (43 x 25) and 100 bytes; it needs room for 2 records of 43 bytes.
  const std::size_t set_aside = 2 * 43 * 25 + 100;
  platform::SetHeapBudget(platform::HeapUsed() + set_aside + 2 * 43 - 1);
  Outcome out = Pick("");
  EXPECT_EQ(out.result, 4);
  EXPECT_EQ(out.name, "");
  EXPECT_TRUE(out.lists.empty());

  platform::SetHeapBudget(platform::HeapUsed() + set_aside + 2 * 43);
  out = Pick("");
  EXPECT_EQ(out.result, 0) << "two records and the window fit";
  ASSERT_EQ(out.lists.size(), 1u);
  EXPECT_EQ(out.lists[0].names, (std::vector<std::string>{"..", "SUB"}))
      << "a full table keeps the way out and the subdirectories found first";

  // Room for the table of 30 records but not for a full-height window.
  for (int i = 0; i < 30; ++i) c_.AddFile("work/sub/deep/f" + std::to_string(i) + ".txt", "x");
  ASSERT_GT(sizeof(platform::WindowRecord) + 2 * 43 * 25, set_aside);
  platform::SetHeapBudget(platform::HeapUsed() + set_aside + 30 * 43);
  out = Pick("SUB\\DEEP\\*.TXT");
  EXPECT_EQ(out.result, 4) << "the pick window could not be shown";
  EXPECT_TRUE(out.lists.empty());
}

// More files than the table holds: the list still has ".." and the
// subdirectory, so the user can leave the folder, and stays sorted.
TEST_F(FilePicker, AFullTableStillLetsTheUserOut) {
  c_.AddFolder("work/sub/deep/many");
  for (int i = 0; i < 600; ++i) c_.AddFile("work/sub/deep/f" + std::to_string(1000 + i), "x");
  Outcome out = Pick("SUB\\DEEP\\*.*", {key::kHome, key::kEnter, key::kHome, key::kEnter});
  ASSERT_GE(out.lists.size(), 3u);
  const std::vector<std::string>& names = out.lists[0].names;
  ASSERT_GE(names.size(), 3u);
  EXPECT_EQ(names[0], "..");
  EXPECT_EQ(names[1], "MANY");
  EXPECT_TRUE(std::is_sorted(names.begin() + 2, names.end())) << "the files stay sorted";
  EXPECT_EQ(out.lists[1].header, " C:\\WORK\\SUB\\*.* ") << ".. leads out";
  EXPECT_EQ(out.lists[2].header, " C:\\WORK\\*.* ");
  EXPECT_EQ(picker::MaxEntries, 0) << "the table is freed";
}

// A folder the process may not read is "Access denied", whether it is typed
// as the mask, listed with a pattern, or selected in a list; never "a new
// file" or "no matching files". Root reads every folder, so the picks run in
// a child that has given root up.
TEST_F(FilePicker, AnUnreadableFolderIsAccessDenied) {
  c_.AddFolder("work/locked");
  c_.AddFile("work/locked/secret.txt", "x");
  ASSERT_EQ(chmod(c_.Root().c_str(), 0755), 0);
  ASSERT_EQ(chmod(c_.Path("work/locked").c_str(), 0700), 0);
  struct Case {
    const char* mask;
    std::vector<std::uint16_t> keys;
  } cases[] = {
      {"LOCKED", {}},
      {"C:\\WORK\\LOCKED\\", {}},
      {"LOCKED\\*.TXT", {}},
      {"LOCKED\\SECRET.TXT", {}},
      {"", {key::kHome, key::kDown, key::kEnter}},  // .., LOCKED, SUB, ...
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    console_.Reset();
    for (std::uint16_t k : c.keys) console_.PushKey(k);
    int result = unprivileged::Run([&c] {
      platform::String79 chosen;
      std::uint16_t item = 0;
      return static_cast<int>(picker::PickFile(platform::String79(c.mask), kEveryEntry, 1, 1, 25, 1,
                                               kColours, chosen, item)) + (chosen.Empty() ? 0 : 100);
    });
    if (result == unprivileged::kCannotDrop) GTEST_SKIP() << "root, and no user nobody to switch to";
    EXPECT_EQ(result, picker::kAccessDenied);
  }
}

// A mask naming a directory with nothing to list, for a caller that asks for
// no subdirectories, is no new file.
TEST_F(FilePicker, AMaskNamingADirectoryIsNeverANewFile) {
  platform::String79 chosen;
  std::uint16_t item = 0;
  EXPECT_EQ(picker::PickFile(platform::String79("SUB\\DEEP"), 0x27, 1, 1, 25, 1, kColours, chosen, item),
            picker::kNoMatchingFiles);
  EXPECT_EQ(chosen.Str(), "");
  EXPECT_EQ(platform::WindowCount(), 0);
}

TEST_F(FilePicker, ANameTooLongForItsFieldIsRefusedNotCut) {
  // C:\WORK\AAAAAAAA\...\GGGGGGGG\LAST: a full directory of 75 characters,
  // deeper than a DOS path reaches. A separator and a name leave 79 - 76 = 3.
  std::string host = "work", dos_path = "C:\\WORK";
  for (char letter = 'a'; letter <= 'g'; ++letter) {
    host += "/" + std::string(8, letter);
    dos_path += "\\" + std::string(8, static_cast<char>(letter - 32));
    c_.AddFolder(host);
  }
  host += "/last";
  dos_path += "\\LAST";
  c_.AddFolder(host);
  c_.AddFile(host + "/ab", "fits with its closing dot");
  c_.AddFile(host + "/abc", "fits only without it");
  c_.AddFile(host + "/readme.txt", "does not fit");
  c_.AddFolder(host + "/sub");  // its list's mask would not fit either
  ASSERT_EQ(dos_path.size(), 75u);
  ASSERT_EQ(dos::ChangeDirectory(dos_path), 0);

  Outcome out = Pick("", {key::kEnter});
  ASSERT_EQ(out.lists.size(), 1u);
  EXPECT_EQ(out.lists[0].header, (" " + dos_path + "\\*.* ").substr(0, 41))
      << "the window keeps the width of its first mask and cuts the header";
  EXPECT_EQ(out.lists[0].names, (std::vector<std::string>{"..", "SUB", "ab", "abc", "readme.txt"}));
  EXPECT_EQ(out.result, 0);
  EXPECT_EQ(out.name, dos_path + "\\AB.");

  for (std::uint16_t item : {2, 4, 5}) {  // SUB, abc with its dot, readme.txt
    out = Pick("", {key::kEnter}, item);
    EXPECT_EQ(out.result, picker::kPathNotFound) << item;
    EXPECT_EQ(out.name, "") << item;
    EXPECT_EQ(out.item, item);
  }

  struct Case {
    const char* mask;
    std::uint16_t result;
    std::string name;
  } cases[] = {
      {"ABC", 0, dos_path + "\\ABC"},  // named directly: no dot, 79 characters
      {"README.TXT", picker::kPathNotFound, ""},
      {"NEW.TXT", picker::kPathNotFound, ""},  // never reported new under a cut name
  };
  for (const Case& c : cases) {
    out = Pick(c.mask);
    EXPECT_EQ(out.result, c.result) << c.mask;
    EXPECT_EQ(out.name, c.name) << c.mask;
  }
}

}  // namespace
