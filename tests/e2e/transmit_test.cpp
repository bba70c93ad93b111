// The transmit workflow in a real terminal: files picked in the file picker
// collect in "Transmit List", the confirmation "File Transmission" sends
// them one "FT /T" at a time with their marks, and the picker's messages,
// its Esc and the command-line mask lead where they should.
//
// A small script named ft stands before the simulated handheld on PATH: it
// logs every call, holds a transmit while a hold file for that name exists
// (so the screen can be read while the last file is on its way), and hands
// every call to the simulated handheld.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "as_nobody.h"
#include "scenario.h"
#include "temp_tree.h"
#include "terminal.h"

namespace {

using e2e::Key;

constexpr int kMarkColumn = 46;  // "Transmit List" inside column 1
constexpr int kNameColumn = 48;  // inside column 3

class TransmitTest : public ::testing::Test {
 protected:
  TransmitTest() {
    tree_.AddFile("pc/work/alpha.txt", "alpha content");
    tree_.AddFile("pc/work/beta.txt", "beta content");
    tree_.AddFile("pc/work/notes.doc", "notes content");
    tree_.AddFile("pc/work/sub/gamma.txt", "gamma content");
    tree_.AddFile("pc/work/sub/delta.dat", "delta content");
    tree_.AddFolder("store");
    std::string dir = tree_.AddFolder("script");
    std::string script =
        "#!/bin/sh\n"
        "dir='" + dir + "'\n"
        // quorvel's question at start-up is no transfer: it is not logged.
        "if [ \"$1\" = --where ]; then exec '" + e2e::BuildDir() + "/ft' --where; fi\n"
        "printf '%s\\n' \"$*\" >> \"$dir/calls.log\"\n"
        "name=${2##*\\\\}\n"
        "if [ \"$1\" = /T ] && [ -e \"$dir/hold-$name\" ]; then\n"
        "  echo \"Holding $name\"\n"
        "  while [ -e \"$dir/hold-$name\" ]; do sleep 0.02; done\n"
        "fi\n"
        "exec '" + e2e::BuildDir() + "/ft' \"$@\"\n";
    chmod(tree_.AddFile("bin/ft", script).c_str(), 0755);
  }

  // quorvel in C:\WORK, with the logging ft first on PATH.
  e2e::StartOptions Options(std::vector<std::string> args = {}, const std::vector<e2e::EnvSetting>& env = {}) const {
    e2e::StartOptions options;
    options.env = e2e::ScenarioEnv("C=" + tree_.Path("pc"), tree_.Path("store"));
    options.env.push_back({"PATH", tree_.Path("bin") + ":" + e2e::PathWithBuildDir()});
    options.env.insert(options.env.end(), env.begin(), env.end());
    options.working_directory = tree_.Path("pc/work");
    options.args = std::move(args);
    return options;
  }

  void Start(std::vector<std::string> args = {}, const std::vector<e2e::EnvSetting>& env = {}) {
    ASSERT_TRUE(e2e::StartAtMainMenu(term_, Options(std::move(args), env)));
  }

  // "Transmit to Portfolio", whatever item the menu opens on.
  void OpenTransmit() {
    term_.Press(Key::kHome);
    term_.Press(Key::kEnter);
    ASSERT_TRUE(term_.WaitFor("Transmit List")) << term_.Dump();
  }

  // A new mask through "Directory Mask".
  void EnterMask(const std::string& mask) {
    term_.Press(Key::kHome);
    term_.Press(Key::kDown, e2e::Modifier::kNone, 2);
    term_.Press(Key::kEnter);
    ASSERT_TRUE(term_.WaitFor("Mask : ")) << term_.Dump();
    term_.Ctrl('y');
    term_.Type(mask);
    term_.Press(Key::kEnter);
    ASSERT_TRUE(term_.WaitFor("Directory Mask : " + mask)) << term_.Dump();
  }

  // The picker's list with this header, ready for keys.
  void WaitForList(const std::string& mask) {
    ASSERT_TRUE(term_.WaitFor("═ " + mask + " ═")) << term_.Dump();
    ASSERT_TRUE(term_.WaitQuiet()) << term_.Dump();
  }

  // Type-ahead to the entry whose name begins with prefix, and select it.
  void Choose(const std::string& prefix) {
    term_.Type(prefix);
    term_.Press(Key::kEnter);
  }

  // The main menu back, with every window of the workflow gone.
  void WaitForMainMenu() { ASSERT_TRUE(e2e::BackAtMainMenu(term_, "Transmit List")); }

  // The names in the picker's list (column 3 to 14 of rows 2 on).
  std::vector<std::string> PickerNames() const {
    std::vector<std::string> names;
    for (int row = 2; row <= 24 && term_.CellAt(row, 1).text == "│"; ++row) {
      std::string name = term_.Text(3, row, 14, row);
      name.erase(name.find_last_not_of(' ') + 1);
      names.push_back(name);
    }
    return names;
  }

  std::string ListedName(int n) const { return term_.Text(kNameColumn, n + 1, 79, n + 1); }
  std::string Mark(int n) const { return term_.CellAt(n + 1, kMarkColumn).text; }

  std::set<std::string> StoreFiles() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(tree_.Path("store"))) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }
  std::string CallLog() const { return tree_.ReadFile("script/calls.log"); }
  void Hold(const std::string& name) { tree_.AddFile("script/hold-" + name); }
  void Release(const std::string& name) {
    std::filesystem::remove(tree_.Path("script/hold-" + name));
  }

  void Quit() {
    term_.Press(Key::kEsc);
    EXPECT_EQ(term_.WaitExit(), 0) << term_.Dump();
  }

  static std::string Padded(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
  }

  e2e::TempTree tree_;
  e2e::Terminal term_;
};

TEST_F(TransmitTest, FilesFromTwoFoldersAreSentInOrderWithTheirMarks) {
  Start();
  EnterMask("*.TXT");
  OpenTransmit();
  WaitForList("C:\\WORK\\*.TXT");
  EXPECT_EQ(PickerNames(), (std::vector<std::string>{"..", "SUB", "alpha.txt", "beta.txt"}));
  Choose("alpha");

  // After an add the list shows every file of that folder.
  WaitForList("C:\\WORK\\*.*");
  EXPECT_EQ(PickerNames(),
            (std::vector<std::string>{"..", "SUB", "alpha.txt", "beta.txt", "notes.doc"}));
  EXPECT_EQ(ListedName(1), Padded("C:\\WORK\\ALPHA.TXT", 32));
  Choose("alpha");  // already in the list: nothing happens
  ASSERT_TRUE(term_.WaitQuiet()) << term_.Dump();
  WaitForList("C:\\WORK\\*.*");
  EXPECT_EQ(ListedName(2), Padded("", 32));
  Choose("sub");
  WaitForList("C:\\WORK\\SUB\\*.*");
  Choose("gamma");
  WaitForList("C:\\WORK\\SUB\\*.*");
  EXPECT_EQ(ListedName(2), Padded("C:\\WORK\\SUB\\GAMMA.TXT", 32));
  Choose("delta");
  WaitForList("C:\\WORK\\SUB\\*.*");
  EXPECT_EQ(ListedName(3), Padded("C:\\WORK\\SUB\\DELTA.DAT", 32));
  term_.Press(Key::kEsc);

  ASSERT_TRUE(term_.WaitFor("│Abort File Transmission      │")) << term_.Dump();
  // The rest of the frame may still be on its way.
  ASSERT_TRUE(term_.WaitQuiet()) << term_.Dump();
  EXPECT_EQ(term_.Text(25, 10, 55, 13),
            "╒══════File Transmission══════╕\n"
            "│Transmit Files to Portfolio  │\n"
            "│Abort File Transmission      │\n"
            "╘═════════════════════════════╛");
  Hold("DELTA.DAT");
  term_.Press(Key::kEnter);

  // The last file is held: the earlier ones have their marks, it has none.
  ASSERT_TRUE(term_.WaitFor("Holding DELTA.DAT")) << term_.Dump();
  EXPECT_TRUE(term_.Contains("Transmitting")) << term_.Dump();
  ASSERT_TRUE(term_.WaitFor([&] { return Mark(1) == "√" && Mark(2) == "√"; }, "two marks"))
      << term_.Dump();
  EXPECT_EQ(Mark(3), " ");
  EXPECT_EQ(term_.CellAt(2, kMarkColumn + 1).text, " ") << "the mark stands two columns before the name";
  Release("DELTA.DAT");
  WaitForMainMenu();

  EXPECT_EQ(CallLog(),
            "/T C:\\WORK\\ALPHA.TXT\n"
            "/T C:\\WORK\\SUB\\GAMMA.TXT\n"
            "/T C:\\WORK\\SUB\\DELTA.DAT\n");
  EXPECT_EQ(StoreFiles(), (std::set<std::string>{"ALPHA.TXT", "GAMMA.TXT", "DELTA.DAT"}));
  EXPECT_EQ(tree_.ReadFile("store/GAMMA.TXT"), "gamma content");
  Quit();
}

TEST_F(TransmitTest, EscapeOrAbortSendsNothing) {
  Start();
  // Esc in the picker before any name: straight back to the menu.
  OpenTransmit();
  WaitForList("C:\\WORK\\*.*");
  term_.Press(Key::kEsc);
  WaitForMainMenu();
  EXPECT_FALSE(term_.Contains("File Transmission"));

  // Esc in the confirmation, then "Abort File Transmission".
  for (bool abort_item : {false, true}) {
    OpenTransmit();
    WaitForList("C:\\WORK\\*.*");
    Choose("beta");
    WaitForList("C:\\WORK\\*.*");
    term_.Press(Key::kEsc);
    ASSERT_TRUE(term_.WaitFor("File Transmission")) << term_.Dump();
    ASSERT_TRUE(term_.WaitQuiet()) << term_.Dump();
    if (abort_item) {
      term_.Press(Key::kDown);
      term_.Press(Key::kEnter);
    } else {
      term_.Press(Key::kEsc);
    }
    WaitForMainMenu();
  }
  EXPECT_EQ(CallLog(), "");
  EXPECT_TRUE(StoreFiles().empty());
  Quit();
}

TEST_F(TransmitTest, TheArgumentIsTheMaskOfEveryTransmitAndALongNameIsSentWhole) {
  tree_.AddFile("pc/somewhat/deeper/folders/longname.txt", "long content");
  tree_.AddFile("pc/somewhat/deeper/folders/other.dat", "other content");
  const std::string full = "C:\\SOMEWHAT\\DEEPER\\FOLDERS\\LONGNAME.TXT";  // 39 characters
  Start({"C:\\SOMEWHAT\\DEEPER\\FOLDERS\\*.TXT"});
  EXPECT_TRUE(term_.Contains("│Directory Mask : *.*")) << "the argument waits for a workflow";

  OpenTransmit();
  WaitForList("C:\\SOMEWHAT\\DEEPER\\FOLDERS\\*.TXT");
  EXPECT_EQ(PickerNames(), (std::vector<std::string>{"..", "longname.txt"}));
  Choose("long");
  WaitForList("C:\\SOMEWHAT\\DEEPER\\FOLDERS\\*.*");
  EXPECT_EQ(ListedName(1), full.substr(0, 32)) << "cut at the inside's right edge";
  EXPECT_EQ(term_.CellAt(2, 80).text, "│");
  term_.Press(Key::kEsc);
  ASSERT_TRUE(term_.WaitFor("File Transmission")) << term_.Dump();
  ASSERT_TRUE(term_.WaitQuiet()) << term_.Dump();
  term_.Press(Key::kEnter);
  WaitForMainMenu();
  EXPECT_EQ(CallLog(), "/T " + full + "\n");
  EXPECT_EQ(tree_.ReadFile("store/LONGNAME.TXT"), "long content");

  // A mask entered through the menu gives way to the argument again.
  EnterMask("*.DOC");
  OpenTransmit();
  WaitForList("C:\\SOMEWHAT\\DEEPER\\FOLDERS\\*.TXT");
  term_.Press(Key::kEsc);
  WaitForMainMenu();
  Quit();
}

TEST_F(TransmitTest, PickerMessagesEndTheCollecting) {
  Start();
  struct Case {
    const char* mask;
    std::string message;
  } cases[] = {
      {"NODIR\\*.*", "No matching files"},
      {"NODIR\\X.TXT", "Path not found"},
      {"NEW.TXT", "C:\\WORK\\NEW.TXT is a new file"},
  };
  for (const Case& c : cases) {
    EnterMask(c.mask);
    OpenTransmit();
    ASSERT_TRUE(term_.WaitFor("Press any key")) << c.mask << "\n" << term_.Dump();
    ASSERT_TRUE(term_.WaitQuiet()) << term_.Dump();
    EXPECT_EQ(term_.Text(kMarkColumn, 2, 79, 2), Padded(c.message, 34)) << c.mask;
    EXPECT_EQ(term_.Text(kMarkColumn, 3, 79, 3), Padded("Press any key", 34))
        << c.mask << ": the message once, then the prompt";
    EXPECT_EQ(term_.Text(kMarkColumn, 4, 79, 4), Padded("", 34)) << c.mask;
    EXPECT_FALSE(term_.Contains("File Transmission"));
    term_.Type("x");
    WaitForMainMenu();
  }
  EXPECT_EQ(CallLog(), "");
  Quit();
}

// The simulated handheld holds 20 bytes: the first file fits, the second
// does not. After the batch the run windows are gone, and "Not transferred"
// says why across the screen's width in every word of FT's line, wrapped at
// words under the reason's start. The batch's marks lie under it.
TEST_F(TransmitTest, AFullHandheldIsSaidAfterTheBatchInFtsWords) {
  Start({}, {{"FT_STORE_LIMIT", "20"}});
  ASSERT_TRUE(e2e::TransmitPicked(term_, "C:\\WORK\\*.*",
                                  {{"alpha", "C:\\WORK\\ALPHA.TXT"}, {"beta", "C:\\WORK\\BETA.TXT"}}));

  ASSERT_TRUE(term_.WaitFor(" 1 of 2 failed - press any key ")) << term_.Dump();
  ASSERT_TRUE(term_.WaitQuiet()) << term_.Dump();
  EXPECT_EQ(term_.Text(1, 1, 80, 5),
            "╒═══════════════════════════════Not transferred════════════════════════════════╕\n"
            "│BETA.TXT: not stored: the handheld's disk is full or the folder of C:\\BETA.TXT│\n"
            "│          does not exist; free some space on the handheld or make the folder  │\n"
            "│          there                                                               │\n"
            "╘═══════════════════════ 1 of 2 failed - press any key ════════════════════════╛")
      << term_.Dump();
  EXPECT_FALSE(term_.Contains("Transmitting")) << "the run windows are gone";
  EXPECT_EQ(term_.Text(45, 25, 80, 25), "╘══════════════════════════════════╛")
      << "the count is on the report's frame, not the list window's";
  term_.Type("x");
  WaitForMainMenu();
  EXPECT_FALSE(term_.Contains("Not transferred"));
  EXPECT_EQ(StoreFiles(), std::set<std::string>{"ALPHA.TXT"});
  Quit();
}

// A port that is not there: every word of ft's line, the advice and the
// pointer to the probe included.
TEST_F(TransmitTest, AMissingPortIsSaidWholeAfterTheBatch) {
  Start({}, {{"FT_PORT", "/dev/parport98"}});
  ASSERT_TRUE(e2e::TransmitPicked(term_, "C:\\WORK\\*.*", {{"alpha", "C:\\WORK\\ALPHA.TXT"}}));

  ASSERT_TRUE(term_.WaitFor(" 1 of 1 failed - press any key ")) << term_.Dump();
  ASSERT_TRUE(term_.WaitQuiet()) << term_.Dump();
  EXPECT_EQ(term_.Text(1, 1, 80, 4),
            "╒═══════════════════════════════Not transferred════════════════════════════════╕\n"
            "│ALPHA.TXT: cannot open /dev/parport98: No such file or directory; try: sudo   │\n"
            "│           modprobe ppdev (and check that the PC has a parallel port); run ft │\n"
            "│           --probe                                                            │")
      << term_.Dump();
  term_.Press(Key::kEnter);
  WaitForMainMenu();
  EXPECT_EQ(StoreFiles(), std::set<std::string>{});
  Quit();
}

// A folder that quorvel may not read says so. Root reads every folder, so
// as root quorvel runs as the user nobody (through setpriv).
TEST_F(TransmitTest, AnUnreadableFolderIsAccessDeniedOnTheScreen) {
  tree_.AddFile("pc/work/locked/secret.txt", "x");
  ASSERT_EQ(chmod(tree_.Path("pc/work/locked").c_str(), 0), 0);
  for (const char* folder : {"", "pc", "pc/work", "store", "bin", "script"}) {
    ASSERT_EQ(chmod(tree_.Path(folder).c_str(), 0777), 0) << folder;
  }
  e2e::StartOptions options = Options({"LOCKED\\*.*"});
  if (std::string why_not = e2e::StartAsNobodyWhenRoot(options, tree_.Path("nobody-bin")); !why_not.empty()) GTEST_SKIP() << why_not;
  ASSERT_TRUE(e2e::StartAtMainMenu(term_, options));
  OpenTransmit();
  ASSERT_TRUE(term_.WaitFor("Press any key")) << term_.Dump();
  ASSERT_TRUE(term_.WaitQuiet()) << term_.Dump();
  EXPECT_EQ(term_.Text(kMarkColumn, 2, 79, 2), Padded("Access denied", 34)) << term_.Dump();
  term_.Type("x");
  WaitForMainMenu();
  EXPECT_EQ(CallLog(), "");
  Quit();
  chmod(tree_.Path("pc/work/locked").c_str(), 0755);
}

TEST_F(TransmitTest, TheTwentyThirdNameLeadsStraightToTheConfirmation) {
  for (int n = 1; n <= 24; ++n) {
    tree_.AddFile("pc/many/f" + std::string(n < 10 ? "0" : "") + std::to_string(n) + ".txt", "x");
  }
  Start({"C:\\MANY"});
  OpenTransmit();
  WaitForList("C:\\MANY\\*.*");
  // Each list opens on the item chosen last: Down takes the next file.
  term_.Press(Key::kEnter);
  for (int n = 2; n <= 23; ++n) {
    term_.Press(Key::kDown);
    term_.Press(Key::kEnter);
  }
  ASSERT_TRUE(term_.WaitFor("│Abort File Transmission      │")) << term_.Dump();
  ASSERT_TRUE(term_.WaitQuiet()) << term_.Dump();
  EXPECT_EQ(ListedName(1), Padded("C:\\MANY\\F01.TXT", 32));
  EXPECT_EQ(ListedName(23), Padded("C:\\MANY\\F23.TXT", 32)) << term_.Dump();
  EXPECT_FALSE(term_.Contains("C:\\MANY\\*.*")) << "no further pick";
  term_.Press(Key::kEsc);
  WaitForMainMenu();
  EXPECT_EQ(CallLog(), "");
  Quit();
}

}  // namespace
