// The receive workflow in a real terminal, with the simulated handheld: the
// listing offered in "Portfolio Files", picking into "Receive List", the
// confirmation "File Reception", the fetches with their marks, and a listing
// that holds lines which must never reach a command.
//
// Where a scenario needs more than the simulated handheld does, a small
// script named ft stands before it on PATH: it logs every call, prints a
// prepared listing when there is one, holds a fetch while a hold file
// exists, and otherwise hands the call to the simulated handheld.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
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
using e2e::Modifier;

constexpr int kListLeft = 45;   // "Receive List": columns 45 to 80
constexpr int kMarkColumn = 46;  // inside column 1
constexpr int kNameColumn = 48;  // inside column 3

std::string NumberedName(int n) {
  char name[16];
  std::snprintf(name, sizeof name, "N%02d.TXT", n);
  return name;
}

std::vector<std::string> NumberedNames(int count) {
  std::vector<std::string> names;
  for (int n = 1; n <= count; ++n) names.push_back(NumberedName(n));
  return names;
}

std::string Padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

class ReceiveTest : public ::testing::Test {
 protected:
  ReceiveTest() {
    tree_.AddFolder("pc/DOCS");
    tree_.AddFolder("store");
    tree_.AddFolder("script");
  }

  void AddStoreFiles(const std::vector<std::string>& names) {
    for (const std::string& name : names) tree_.AddFile("store/" + name, "content of " + name);
  }

  // Puts the scripted ft before the simulated one on PATH. With listing
  // lines, "FT mask /L" prints them (four heading lines first, a closing
  // line last) instead of asking the store.
  void UseScriptedFt(const std::vector<std::string>* names = nullptr) {
    std::string dir = tree_.Path("script");
    std::string script =
        "#!/bin/sh\n"
        "dir='" + dir + "'\n"
        // quorvel's question at start-up is no transfer: it is not logged.
        "if [ \"$1\" = --where ]; then exec '" + e2e::BuildDir() + "/ft' --where; fi\n"
        "printf '%s\\n' \"$*\" >> \"$dir/calls.log\"\n"
        "if [ \"$2\" = /L ] && [ -f \"$dir/listing.txt\" ]; then cat \"$dir/listing.txt\"; exit 0; fi\n"
        "if [ \"$1\" = /R ] && [ -e \"$dir/hold-$2\" ]; then\n"
        "  echo \"Holding $2\"\n"
        "  while [ -e \"$dir/hold-$2\" ]; do sleep 0.02; done\n"
        "fi\n"
        "exec '" + e2e::BuildDir() + "/ft' \"$@\"\n";
    std::string path = tree_.AddFile("bin/ft", script);
    chmod(path.c_str(), 0755);
    if (names != nullptr) {
      std::string listing = "Scripted handheld\r\n\r\nListing\r\n\r\n";
      for (const std::string& name : *names) listing += name + "\r\n";
      listing += "end of listing\r\n";
      tree_.AddFile("script/listing.txt", listing);
    }
    scripted_ = true;
  }

  // quorvel in C:\DOCS, with the scripted ft first on PATH once it is in use.
  e2e::StartOptions Options(const std::string& terminal_type = "xterm-256color") const {
    e2e::StartOptions options;
    options.env = e2e::ScenarioEnv("C=" + tree_.Path("pc"), tree_.Path("store"));
    if (scripted_) options.env.push_back({"PATH", tree_.Path("bin") + ":" + e2e::PathWithBuildDir()});
    options.env.push_back({"TERM", terminal_type});
    options.working_directory = tree_.Path("pc/DOCS");
    return options;
  }

  // Starts quorvel and selects "Receive from Portfolio".
  void OpenReceive(const std::string& terminal_type = "xterm-256color") {
    ASSERT_TRUE(e2e::StartAtMainMenu(term_, Options(terminal_type)));
    term_.Ctrl('x');  // Down, in every terminal
    term_.Press(Key::kEnter);
    ASSERT_TRUE(term_.WaitFor("Receive List")) << term_.Dump();
  }

  // A condition that holds once the frame that brought it is complete.
  testing::AssertionResult Settled(testing::AssertionResult reached) {
    if (!reached) return reached;
    return term_.WaitQuiet();
  }

  void WaitForListing() {
    ASSERT_TRUE(term_.WaitFor("╒══Portfolio Files══╕")) << term_.Dump();
    ASSERT_TRUE(term_.WaitQuiet()) << term_.Dump();
  }

  // The main menu back, with every window of the workflow gone.
  void WaitForMainMenu() { ASSERT_TRUE(e2e::BackAtMainMenu(term_, "Receive List")); }

  void Quit() {
    term_.Press(Key::kEsc);
    EXPECT_EQ(term_.WaitExit(), 0) << term_.Dump();
  }

  // The name in row n of "Receive List", as far as the inside shows it.
  std::string ListedName(int n) const { return term_.Text(kNameColumn, n + 1, 79, n + 1); }
  std::string Mark(int n) const { return term_.CellAt(n + 1, kMarkColumn).text; }
  bool Highlighted(int row, int col) const { return term_.CellAt(row, col).bg == 7; }

  // The host names in a folder under the tree.
  std::set<std::string> FilesIn(const std::string& relative) const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(tree_.Path(relative))) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  std::string CallLog() const { return tree_.ReadFile("script/calls.log"); }

  e2e::TempTree tree_;
  e2e::Terminal term_;
  bool scripted_ = false;
};

// --- The listing window follows the number of names --------------------------

struct SizeCase {
  int names;
  int bottom;              // the listing window's last row
  const char* terminal;    // xterm reports a mouse, ansi none
};

class ListingWindowSizeTest : public ReceiveTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(ListingWindowSizeTest, SpansRowsFiveToTheCountPlusSixAndScrollsBeyondNineteen) {
  const SizeCase& c = GetParam();
  AddStoreFiles(NumberedNames(c.names));
  ASSERT_NO_FATAL_FAILURE(OpenReceive(c.terminal));
  ASSERT_NO_FATAL_FAILURE(WaitForListing());

  EXPECT_EQ(term_.Text(5, 4, 25, 4), Padded("", 21)) << term_.Dump();
  int visible = std::min(c.names, 19);
  for (int i = 1; i <= visible; ++i) {
    EXPECT_EQ(term_.Text(5, 5 + i, 24, 5 + i), "│" + Padded(NumberedName(i), 19)) << "row " << 5 + i;
  }
  if (c.bottom < 25) {
    EXPECT_EQ(term_.Text(5, c.bottom + 1, 25, c.bottom + 1), Padded("", 21));
  }

  bool scrolls = c.names > 19;
  bool mouse = std::string(c.terminal) == "xterm-256color";
  if (!scrolls) {
    EXPECT_EQ(term_.Text(5, c.bottom, 25, c.bottom), "╘═══════════════════╛") << term_.Dump();
    EXPECT_EQ(term_.CellAt(6, 25).text, "│");
  } else if (mouse) {
    // The scroll bar stands in the right frame column, and then the bottom
    // frame line carries no hint.
    EXPECT_EQ(term_.Text(5, c.bottom, 25, c.bottom), "╘═══════════════════╛") << term_.Dump();
    EXPECT_EQ(term_.CellAt(6, 25).text, "↑");
    EXPECT_EQ(term_.CellAt(7, 25).text, "■");
    EXPECT_EQ(term_.CellAt(24, 25).text, "↓");
  } else {
    EXPECT_EQ(term_.Text(5, c.bottom, 25, c.bottom), "╘═════  ↓ for more ═╛") << term_.Dump();
    EXPECT_EQ(term_.CellAt(6, 25).text, "│");
  }

  if (scrolls) {
    term_.Ctrl('q');  // Ctrl-Q C: the last item
    term_.Type("c");
    auto last_name_shown = [&] { return term_.Text(6, 24, 12, 24) == NumberedName(c.names); };
    ASSERT_TRUE(Settled(term_.WaitFor(last_name_shown, "the last name on the last row")))
        << term_.Dump();
    EXPECT_EQ(term_.Text(6, 6, 12, 6), NumberedName(c.names - 18));
    EXPECT_TRUE(Highlighted(24, 6));
    if (mouse) {
      EXPECT_EQ(term_.CellAt(23, 25).text, "■") << term_.Dump();
    } else {
      EXPECT_EQ(term_.Text(5, 25, 25, 25), "╘═════ ↑  for more ═╛") << term_.Dump();
    }
  }
  term_.Press(Key::kEsc);
  ASSERT_NO_FATAL_FAILURE(WaitForMainMenu());
  EXPECT_TRUE(FilesIn("pc/DOCS").empty());
  Quit();
}

INSTANTIATE_TEST_SUITE_P(Counts, ListingWindowSizeTest,
                         ::testing::Values(SizeCase{18, 24, "xterm-256color"},
                                           SizeCase{19, 25, "xterm-256color"},
                                           SizeCase{30, 25, "xterm-256color"},
                                           SizeCase{30, 25, "ansi"}),
                         [](const ::testing::TestParamInfo<SizeCase>& test) {
                           return std::to_string(test.param.names) + "Names" +
                                  (std::string(test.param.terminal) == "ansi" ? "NoMouse" : "");
                         });

// --- Picking ---------------------------------------------------------------------

// Item 22 of 30 stands on the last row, so the list has scrolled: the pick
// after an added name must start on that item and that row, and selecting it
// again must add nothing.
TEST_F(ReceiveTest, ASecondSelectAddsNothingAndTheNextPickKeepsItemAndRow) {
  AddStoreFiles(NumberedNames(30));
  ASSERT_NO_FATAL_FAILURE(OpenReceive());
  ASSERT_NO_FATAL_FAILURE(WaitForListing());

  term_.Press(Key::kDown, Modifier::kNone, 21);
  auto on_last_row = [&] { return Highlighted(24, 6) && term_.Text(6, 24, 12, 24) == "N22.TXT"; };
  ASSERT_TRUE(Settled(term_.WaitFor(on_last_row, "N22.TXT highlighted on the last row")))
      << term_.Dump();
  term_.Press(Key::kEnter);
  ASSERT_TRUE(Settled(term_.WaitFor([&] { return ListedName(1).starts_with("N22.TXT"); }, "N22.TXT listed")))
      << term_.Dump();
  EXPECT_TRUE(Highlighted(24, 6)) << term_.Dump();
  EXPECT_EQ(term_.Text(6, 6, 12, 6), "N04.TXT") << "the list has not scrolled back";

  term_.Press(Key::kEnter);  // N22.TXT once more
  term_.Press(Key::kUp);
  term_.Press(Key::kEnter);  // N21.TXT
  ASSERT_TRUE(Settled(term_.WaitFor([&] { return !ListedName(2).starts_with(" "); }, "a second name listed")))
      << term_.Dump();
  EXPECT_EQ(ListedName(2), Padded("N21.TXT", 32)) << term_.Dump();
  EXPECT_EQ(ListedName(3), Padded("", 32)) << "the repeated select added a name";
  EXPECT_TRUE(Highlighted(23, 6));
  EXPECT_EQ(term_.Text(6, 6, 12, 6), "N04.TXT");

  // The picking ends on item 21: the confirmation opens on its first item.
  // Esc there fetches nothing.
  term_.Press(Key::kEsc);
  ASSERT_TRUE(Settled(term_.WaitFor("═══File Reception═══"))) << term_.Dump();
  EXPECT_EQ(term_.Text(25, 11, 55, 12),
            "│Receive Files from Portfolio │\n"
            "│Abort File Reception         │");
  EXPECT_TRUE(Highlighted(11, 26));
  EXPECT_FALSE(Highlighted(12, 26));
  EXPECT_FALSE(term_.Contains("Portfolio Files"));
  term_.Press(Key::kEsc);
  ASSERT_NO_FATAL_FAILURE(WaitForMainMenu());
  EXPECT_TRUE(FilesIn("pc/DOCS").empty());
  EXPECT_EQ(FilesIn("pc"), std::set<std::string>{"DOCS"});
  Quit();
}

TEST_F(ReceiveTest, PickingEndedOnItemTwoOpensTheConfirmationOnAbortWhichFetchesNothing) {
  AddStoreFiles({"A.TXT", "B.TXT", "C.TXT"});
  UseScriptedFt();
  ASSERT_NO_FATAL_FAILURE(OpenReceive());
  ASSERT_NO_FATAL_FAILURE(WaitForListing());

  term_.Press(Key::kDown);
  term_.Press(Key::kEnter);
  ASSERT_TRUE(Settled(term_.WaitFor([&] { return ListedName(1).starts_with("B.TXT"); }, "B.TXT listed")))
      << term_.Dump();
  term_.Press(Key::kEsc);
  ASSERT_TRUE(Settled(term_.WaitFor("═══File Reception═══"))) << term_.Dump();
  EXPECT_FALSE(Highlighted(11, 26)) << term_.Dump();
  EXPECT_TRUE(Highlighted(12, 26));
  term_.Press(Key::kEnter);
  ASSERT_NO_FATAL_FAILURE(WaitForMainMenu());
  EXPECT_TRUE(FilesIn("pc/DOCS").empty());
  EXPECT_EQ(CallLog(), "*.* /L\n") << "only the listing ran";
  Quit();
}

// After the 23rd name the confirmation comes without another pick; every
// name then arrives in the PC's current directory.
TEST_F(ReceiveTest, TheTwentyThirdNameOpensTheConfirmationAndEveryNameArrives) {
  AddStoreFiles(NumberedNames(30));
  ASSERT_NO_FATAL_FAILURE(OpenReceive());
  ASSERT_NO_FATAL_FAILURE(WaitForListing());

  term_.Press(Key::kEnter);
  for (int i = 2; i <= 23; ++i) {
    term_.Press(Key::kDown);
    term_.Press(Key::kEnter);
  }
  ASSERT_TRUE(Settled(term_.WaitFor("═══File Reception═══"))) << term_.Dump();
  EXPECT_FALSE(term_.Contains("Portfolio Files"));
  ASSERT_TRUE(Settled(term_.WaitFor([&] { return ListedName(23).starts_with("N23.TXT"); }, "N23.TXT listed")))
      << term_.Dump();
  // Rows 10 to 13 lie under the confirmation.
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(ListedName(i), Padded(NumberedName(i), 32));
  for (int i = 13; i <= 23; ++i) EXPECT_EQ(ListedName(i), Padded(NumberedName(i), 32));
  EXPECT_TRUE(Highlighted(11, 26)) << "a choice above 2 opens on the first item";

  term_.Press(Key::kEnter);
  ASSERT_NO_FATAL_FAILURE(WaitForMainMenu());
  std::set<std::string> expected;
  for (int i = 1; i <= 23; ++i) expected.insert(NumberedName(i));
  EXPECT_EQ(FilesIn("pc/DOCS"), expected);
  for (int i = 1; i <= 23; ++i) {
    EXPECT_EQ(tree_.ReadFile("pc/DOCS/" + NumberedName(i)), "content of " + NumberedName(i));
  }
  EXPECT_EQ(FilesIn("pc"), std::set<std::string>{"DOCS"});
  Quit();
}

// --- Fetching ----------------------------------------------------------------------

// The last fetch is held, so that the marks of the others can be read while
// it runs. GAMMA.TXT leaves the store after the listing: its fetch fails and
// its name gets the failure mark, not the check mark, and the end says so.
TEST_F(ReceiveTest, FetchedNamesGetTheCheckMarkAndAFailedFetchTheOtherMark) {
  AddStoreFiles({"ALPHA.TXT", "BETA.TXT", "GAMMA.TXT", "OMEGA.TXT"});
  UseScriptedFt();
  tree_.AddFile("script/hold-OMEGA.TXT");
  ASSERT_NO_FATAL_FAILURE(OpenReceive());
  ASSERT_NO_FATAL_FAILURE(WaitForListing());
  std::filesystem::remove(tree_.Path("store/GAMMA.TXT"));

  term_.Press(Key::kEnter);
  for (int i = 2; i <= 4; ++i) {
    term_.Press(Key::kDown);
    term_.Press(Key::kEnter);
  }
  term_.Press(Key::kEsc);
  ASSERT_TRUE(Settled(term_.WaitFor("═══File Reception═══"))) << term_.Dump();
  term_.Press(Key::kEnter);
  ASSERT_TRUE(term_.WaitFor("Holding OMEGA.TXT")) << term_.Dump();
  ASSERT_TRUE(Settled(term_.WaitFor([&] { return Mark(3) != " "; }, "the third mark"))) << term_.Dump();

  EXPECT_EQ(Mark(1), "√") << term_.Dump();
  EXPECT_EQ(Mark(2), "√");
  EXPECT_EQ(Mark(3), "X");
  EXPECT_EQ(Mark(4), " ") << "OMEGA.TXT is still being fetched";
  EXPECT_EQ(ListedName(3), Padded("GAMMA.TXT", 32));
  EXPECT_EQ(term_.CellAt(20, 1).text, "╒");
  EXPECT_NE(term_.Text(1, 20, 80, 20).find("Receiving"), std::string::npos);
  EXPECT_TRUE(term_.Text(2, 21, 79, 21).starts_with("Holding OMEGA.TXT")) << term_.Dump();

  std::filesystem::remove(tree_.Path("script/hold-OMEGA.TXT"));
  // The failure is said over the list window's first rows until a key; the
  // last name's mark, below it, still shows.
  ASSERT_TRUE(Settled(term_.WaitFor(" 1 of 4 failed - press any key "))) << term_.Dump();
  EXPECT_EQ(term_.Text(1, 2, 80, 3),
            "│GAMMA.TXT: File not found on the handheld: C:\\GAMMA.TXT; FT /L lists the      │\n"
            "│           handheld's files                                                   │")
      << term_.Dump();
  EXPECT_EQ(Mark(4), "√");
  term_.Type("x");
  ASSERT_NO_FATAL_FAILURE(WaitForMainMenu());
  EXPECT_EQ(FilesIn("pc/DOCS"), (std::set<std::string>{"ALPHA.TXT", "BETA.TXT", "OMEGA.TXT"}));
  EXPECT_EQ(tree_.ReadFile("pc/DOCS/OMEGA.TXT"), "content of OMEGA.TXT");
  EXPECT_EQ(CallLog(), "*.* /L\n/R ALPHA.TXT\n/R BETA.TXT\n/R GAMMA.TXT\n/R OMEGA.TXT\n");
  Quit();
}

// A name that the PC's folder already holds: ft asks in the run window and
// the key the user presses reaches it. Y replaces the PC's file; N keeps it:
// that name was not replaced, which is no failure.
TEST_F(ReceiveTest, TheOverwriteQuestionOfFtTakesTheUsersKey) {
  tree_.AddFile("store/ALPHA.TXT", "new from the handheld");
  tree_.AddFile("store/BETA.TXT", "beta from the handheld");
  tree_.AddFile("pc/DOCS/ALPHA.TXT", "old alpha on the PC");
  tree_.AddFile("pc/DOCS/BETA.TXT", "old beta on the PC");
  ASSERT_TRUE(e2e::StartAtMainMenu(term_, Options()));
  ASSERT_TRUE(e2e::ReceiveFirst(term_, 2));
  ASSERT_TRUE(Settled(term_.WaitFor("ALPHA.TXT exists. Overwrite (Y/N)?"))) << term_.Dump();
  term_.Type("y");
  ASSERT_TRUE(Settled(term_.WaitFor("BETA.TXT exists. Overwrite (Y/N)?"))) << term_.Dump();
  term_.Type("n");
  ASSERT_TRUE(Settled(term_.WaitFor(" 1 of 2 not transferred - press any key "))) << term_.Dump();
  EXPECT_EQ(term_.Text(1, 1, 80, 3),
            "╒═══════════════════════════════Not transferred════════════════════════════════╕\n"
            "│BETA.TXT: not replaced                                                        │\n"
            "╘═══════════════════ 1 of 2 not transferred - press any key ═══════════════════╛")
      << term_.Dump();
  EXPECT_FALSE(term_.Contains("failed"));
  term_.Type("x");
  ASSERT_NO_FATAL_FAILURE(WaitForMainMenu());
  EXPECT_EQ(tree_.ReadFile("pc/DOCS/ALPHA.TXT"), "new from the handheld");
  EXPECT_EQ(tree_.ReadFile("pc/DOCS/BETA.TXT"), "old beta on the PC");
  EXPECT_EQ(FilesIn("pc/DOCS"), (std::set<std::string>{"ALPHA.TXT", "BETA.TXT"}));
  Quit();
}

// A listing is outside input: a line with a redirection, a pipe or a control
// character is not offered, so it never reaches a command line. The rest is
// offered sorted by byte value, and a name wider than the list window is
// fetched whole.
TEST_F(ReceiveTest, ListingLinesThatCouldSteerACommandAreNotOfferedAndTheRestIsSorted) {
  const std::string long_name = "LONG_NAME_OF_FORTY_CHARACTERS_0123456789";
  std::vector<std::string> listing = {"zeta.txt", "EVIL>OUT.TXT", "Beta.TXT", "IN<X.TXT", long_name,
                                      "PIPE|X.TXT", "alpha.txt", "TAB\tX.TXT", "ALPHA.TXT"};
  AddStoreFiles({"ALPHA.TXT", "BETA.TXT", "ZETA.TXT"});
  UseScriptedFt(&listing);
  ASSERT_NO_FATAL_FAILURE(OpenReceive());
  ASSERT_NO_FATAL_FAILURE(WaitForListing());

  EXPECT_EQ(term_.Text(5, 5, 25, 11),
            "╒══Portfolio Files══╕\n"
            "│ALPHA.TXT          │\n"
            "│Beta.TXT           │\n"
            "│LONG_NAME_OF_FORTY_│\n"
            "│alpha.txt          │\n"
            "│zeta.txt           │\n"
            "╘═══════════════════╛")
      << term_.Dump();
  EXPECT_EQ(term_.Text(5, 12, 25, 12), Padded("", 21));
  EXPECT_FALSE(tree_.Exists("pc/DOCS/QUORVEL.VQK"));

  term_.Press(Key::kEnter);
  for (int i = 2; i <= 5; ++i) {
    term_.Press(Key::kDown);
    term_.Press(Key::kEnter);
  }
  term_.Press(Key::kEsc);
  ASSERT_TRUE(Settled(term_.WaitFor("═══File Reception═══"))) << term_.Dump();
  EXPECT_EQ(ListedName(3), long_name.substr(0, 32)) << "cut at the list window's edge";
  term_.Press(Key::kEnter);
  // The store has no file of the long name: its fetch fails.
  ASSERT_TRUE(Settled(term_.WaitFor(" 1 of 5 failed - press any key "))) << term_.Dump();
  EXPECT_EQ(term_.Text(1, 2, 80, 2),
            "│LONG_NAME_OF_FORTY_CHARACTERS_0123456789: File not found on the handheld:     │")
      << term_.Dump();
  term_.Type("x");
  ASSERT_NO_FATAL_FAILURE(WaitForMainMenu());

  EXPECT_EQ(CallLog(),
            "*.* /L\n/R ALPHA.TXT\n/R Beta.TXT\n/R " + long_name + "\n/R alpha.txt\n/R zeta.txt\n");
  EXPECT_EQ(FilesIn("pc/DOCS"), (std::set<std::string>{"ALPHA.TXT", "BETA.TXT", "ZETA.TXT"}));
  EXPECT_EQ(FilesIn("pc"), std::set<std::string>{"DOCS"});
  Quit();
}

TEST_F(ReceiveTest, AListingWithoutNamesSaysSoAndAKeyReturnsToTheMainMenu) {
  ASSERT_NO_FATAL_FAILURE(OpenReceive());
  ASSERT_TRUE(term_.WaitFor("No matching files")) << term_.Dump();
  ASSERT_TRUE(term_.WaitQuiet()) << term_.Dump();
  EXPECT_EQ(term_.Text(kListLeft + 1, 2, kListLeft + 17, 2), "No matching files") << term_.Dump();
  EXPECT_FALSE(term_.Contains("Portfolio Files"));
  EXPECT_FALSE(term_.Contains("File Reception"));
  term_.Type("x");
  ASSERT_NO_FATAL_FAILURE(WaitForMainMenu());
  EXPECT_FALSE(term_.Contains("No matching files"));
  EXPECT_TRUE(FilesIn("pc/DOCS").empty()) << "the listing file is gone";
  Quit();
}

}  // namespace

namespace {

// The message in "Receive List", its rows joined: it wraps at words, so a
// row that ends before the inside's edge ended at a blank, and one that
// fills the row goes on in the next (a word longer than the row).
std::string ListWindowText(const e2e::Terminal& term) {
  std::string text;
  for (int row = 2; row <= 24; ++row) {
    std::string cells = term.Text(kListLeft + 1, row, 79, row);
    std::size_t end = cells.find_last_not_of(' ');
    if (end == std::string::npos) continue;
    text += end + 1 == cells.size() ? cells : cells.substr(0, end + 1) + " ";
  }
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Every cell of the screen with its colours, for comparing two screens whole.
std::string ScreenCells(const e2e::Terminal& term) {
  std::string cells;
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      e2e::ScreenCell cell = term.CellAt(row, col);
      cells += cell.text + "/" + std::to_string(cell.fg) + "/" + std::to_string(cell.bg) + (cell.reverse ? "r" : "") + " ";
    }
    cells += "\n";
  }
  return cells;
}

TEST_F(ReceiveTest, AHandheldThatDoesNotAnswerIsNotPassedOffAsAnEmptyListing) {
  std::filesystem::remove_all(tree_.Path("store"));
  ASSERT_NO_FATAL_FAILURE(OpenReceive());
  ASSERT_TRUE(Settled(term_.WaitFor("Press any key"))) << term_.Dump();
  std::string message = ListWindowText(term_);
  EXPECT_TRUE(message.starts_with("No listing from the Portfolio: ")) << term_.Dump();
  EXPECT_NE(message.find(tree_.Path("store")), std::string::npos) << "ft's reason names the missing store\n"
                                                                   << term_.Dump();
  EXPECT_FALSE(term_.Contains("No matching files"));
  term_.Type("x");
  ASSERT_NO_FATAL_FAILURE(WaitForMainMenu());
  EXPECT_TRUE(FilesIn("pc/DOCS").empty()) << "the listing file is gone";
  Quit();
}

// A port that is not there: ft's message stays in the window "Receiving",
// the reason is said in the list window, and the main menu comes back on a
// screen that is, cell for cell, the one it left.
TEST_F(ReceiveTest, AListingWithoutItsPortSaysWhyAndLeavesNoCellBehind) {
  AddStoreFiles({"A.TXT"});
  e2e::StartOptions options = Options();
  options.env.push_back({"FT_PORT", "/dev/parport-quorvel-test"});
  ASSERT_TRUE(e2e::StartAtMainMenu(term_, options));
  term_.Ctrl('x');  // the highlight on "Receive from Portfolio", where it comes back
  ASSERT_TRUE(term_.WaitQuiet()) << term_.Dump();
  const std::string before = ScreenCells(term_);
  const std::string before_dump = term_.Dump();

  term_.Press(Key::kEnter);
  ASSERT_TRUE(Settled(term_.WaitFor("Press any key"))) << term_.Dump();
  std::string message = ListWindowText(term_);
  EXPECT_TRUE(message.starts_with("No listing from the Portfolio: ")) << term_.Dump();
  EXPECT_NE(message.find("/dev/parport-quorvel-test"), std::string::npos) << "ft's reason\n" << term_.Dump();
  // A real port's reason ends by pointing to the probe.
  EXPECT_NE(message.find("parallel port); run ft --probe"), std::string::npos) << term_.Dump();
  // Wrapped at words: no word of it is broken across rows.
  std::string rows;
  for (const char* row : {"No listing from the Portfolio:", "cannot open", "/dev/parport-quorvel-test: No such",
                          "file or directory; try: sudo", "modprobe ppdev (and check that the",
                          "PC has a parallel port); run ft", "--probe", "Press any key"}) {
    rows += (rows.empty() ? "" : "\n") + Padded(row, 34);
  }
  EXPECT_EQ(term_.Text(kListLeft + 1, 2, 79, 9), rows) << term_.Dump();
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(term_.Text(1, row, 44, row), Padded("", 44)) << "row " << row << "\n" << term_.Dump();
  }

  term_.Type("x");
  ASSERT_NO_FATAL_FAILURE(WaitForMainMenu());
  ASSERT_TRUE(term_.WaitQuiet()) << term_.Dump();
  EXPECT_TRUE(ScreenCells(term_) == before) << "before:\n" << before_dump << "after:\n" << term_.Dump();
  EXPECT_TRUE(FilesIn("pc/DOCS").empty()) << "the listing file is gone";
  Quit();
}

// The listing file and the fetched files would land in the folder quorvel
// stands in: one that cannot be written is said, nothing runs, and the
// program goes on.
TEST_F(ReceiveTest, ReceiveInAFolderThatCannotBeWrittenSaysSoAndTheProgramGoesOn) {
  AddStoreFiles({"A.TXT"});
  UseScriptedFt();
  for (const char* folder : {"", "pc", "store", "bin", "script"}) {
    ASSERT_EQ(chmod(tree_.Path(folder).c_str(), 0777), 0) << folder;
  }
  ASSERT_EQ(chmod(tree_.Path("pc/DOCS").c_str(), 0555), 0);
  e2e::StartOptions options = Options();
  if (std::string why_not = e2e::StartAsNobodyWhenRoot(options, tree_.Path("nobody-bin")); !why_not.empty()) GTEST_SKIP() << why_not;
  ASSERT_TRUE(e2e::StartAtMainMenu(term_, options));

  term_.Ctrl('x');
  term_.Press(Key::kEnter);
  ASSERT_TRUE(Settled(term_.WaitFor("Press any key"))) << term_.Dump();
  EXPECT_EQ(term_.Text(kListLeft + 1, 2, 79, 6),
            Padded("No listing from the Portfolio:", 34) + "\n" + Padded("C:\\DOCS cannot be written: start", 34) +
                "\n" + Padded("quorvel in a folder you may write", 34) + "\n" + Padded("(cd ~ && quorvel)", 34) +
                "\n" + Padded("Press any key", 34))
      << term_.Dump();
  term_.Type("x");
  ASSERT_NO_FATAL_FAILURE(WaitForMainMenu());
  EXPECT_EQ(CallLog(), "") << "no FT ran";
  Quit();
  chmod(tree_.Path("pc/DOCS").c_str(), 0755);
}

}  // namespace
