// The screen and the keys while FT runs, in a real terminal: the run window
// and the marks so far show while a silent FT works, a resize during a run
// is followed, Ctrl-Break stops a run that ignores its interrupt and the
// names after it are not tried, and the names not transferred are said,
// each with why, before the windows go.
//
// A small script named ft stands before the simulated handheld on PATH. It
// logs every call; for "/R NAME" it runs silently while a file hold-NAME
// exists, ignores its interrupt and never ends when stubborn-NAME exists,
// fails with a message when fail-NAME exists (with one of two rows when
// wordy-NAME exists), and otherwise hands the call
// to the simulated handheld.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "scenario.h"
#include "temp_tree.h"
#include "terminal.h"

namespace {

using e2e::Key;

constexpr int kMarkColumn = 46;  // "Receive List" inside column 1

class RunsTest : public ::testing::Test {
 protected:
  RunsTest() {
    tree_.AddFolder("pc/DOCS");
    tree_.AddFolder("store");
    std::string dir = tree_.AddFolder("script");
    std::string script =
        "#!/bin/sh\n"
        "dir='" + dir + "'\n"
        // quorvel's question at start-up is no transfer: it is not logged.
        "if [ \"$1\" = --where ]; then exec '" + e2e::BuildDir() + "/ft' --where; fi\n"
        "printf '%s\\n' \"$*\" >> \"$dir/calls.log\"\n"
        "if [ \"$1\" = /R ]; then\n"
        "  while [ -e \"$dir/hold-$2\" ]; do sleep 0.02; done\n"
        "  if [ -e \"$dir/stubborn-$2\" ]; then\n"
        "    trap '' INT; echo \"Ignoring interrupts on $(stty size)\"; while :; do sleep 0.02; done\n"
        "  fi\n"
        "  if [ -e \"$dir/fail-$2\" ]; then echo \"cannot fetch $2\"; exit 1; fi\n"
        "  if [ -e \"$dir/wordy-$2\" ]; then\n"
        "    echo \"cannot fetch $2: this reason runs on past the right edge of the screen, and so it takes two rows\"\n"
        "    exit 1\n"
        "  fi\n"
        "fi\n"
        "exec '" + e2e::BuildDir() + "/ft' \"$@\"\n";
    chmod(tree_.AddFile("bin/ft", script).c_str(), 0755);
  }

  void AddStoreFiles(const std::vector<std::string>& names) {
    for (const std::string& name : names) tree_.AddFile("store/" + name, "content of " + name);
  }
  void Mark(const std::string& what, const std::string& name) { tree_.AddFile("script/" + what + "-" + name); }
  void Unmark(const std::string& what, const std::string& name) {
    std::filesystem::remove(tree_.Path("script/" + what + "-" + name));
  }

  // Starts quorvel, opens the receive workflow, picks the first count names
  // of the listing and confirms.
  void ReceiveFirst(int count) {
    e2e::StartOptions options;
    options.env = e2e::ScenarioEnv("C=" + tree_.Path("pc"), tree_.Path("store"));
    options.env.push_back({"PATH", tree_.Path("bin") + ":" + e2e::PathWithBuildDir()});
    options.working_directory = tree_.Path("pc/DOCS");
    ASSERT_TRUE(e2e::StartAtMainMenu(term_, options));
    ASSERT_TRUE(e2e::ReceiveFirst(term_, count));
  }

  std::string MarkOf(int n) const { return term_.CellAt(n + 1, kMarkColumn).text; }
  bool RunWindowShown() const {
    return term_.CellAt(20, 1).text == "╒" && term_.Text(1, 20, 80, 20).find("Receiving") != std::string::npos;
  }
  std::string CallLog() const { return tree_.ReadFile("script/calls.log"); }

  void WaitForMainMenu() { ASSERT_TRUE(e2e::BackAtMainMenu(term_, "Receive List")); }

  // The window "Not transferred" as the screen shows it: its top frame, an
  // inside row of text, its bottom frame with the count line centred.
  static std::string ReportTop() {
    return "╒═══════════════════════════════Not transferred════════════════════════════════╕\n";
  }
  static std::string ReportRow(const std::string& text) { return "│" + text + std::string(78 - text.size(), ' ') + "│\n"; }
  static std::string ReportBottom(const std::string& count_line) {
    std::string text = " " + count_line + " ";
    std::size_t before = (78 - text.size()) / 2;
    std::string line = "╘";
    for (std::size_t i = 0; i < before; ++i) line += "═";
    line += text;
    for (std::size_t i = before + text.size(); i < 78; ++i) line += "═";
    return line + "╛";
  }
  void Quit() {
    term_.Press(Key::kEsc);
    EXPECT_EQ(term_.WaitExit(), 0) << term_.Dump();
  }

  e2e::TempTree tree_;
  e2e::Terminal term_;
};

// The second fetch writes nothing while it is held: its window and the
// first name's mark must show all the same, not the confirmation menu.
TEST_F(RunsTest, ASilentRunShowsItsWindowAndTheMarksSoFar) {
  AddStoreFiles({"A.TXT", "B.TXT"});
  Mark("hold", "B.TXT");
  ASSERT_NO_FATAL_FAILURE(ReceiveFirst(2));
  ASSERT_TRUE(term_.WaitFor([&] { return RunWindowShown() && MarkOf(1) == "√"; },
                            "the run window of B.TXT and the mark of A.TXT"))
      << term_.Dump();
  EXPECT_FALSE(term_.Contains("File Reception")) << term_.Dump();
  EXPECT_EQ(MarkOf(2), " ");
  Unmark("hold", "B.TXT");
  ASSERT_NO_FATAL_FAILURE(WaitForMainMenu());
  EXPECT_TRUE(tree_.Exists("pc/DOCS/B.TXT"));
  Quit();
}

TEST_F(RunsTest, AResizeDuringARunIsFollowedBothWays) {
  AddStoreFiles({"A.TXT"});
  Mark("hold", "A.TXT");
  ASSERT_NO_FATAL_FAILURE(ReceiveFirst(1));
  ASSERT_TRUE(term_.WaitFor([&] { return RunWindowShown(); }, "the run window")) << term_.Dump();

  term_.Resize(24, 80);
  ASSERT_TRUE(term_.WaitFor("Make it larger, or press Ctrl-C to quit.")) << term_.Dump();
  EXPECT_TRUE(term_.Contains("this terminal is 80x24")) << term_.Dump();
  term_.Resize(25, 80);
  ASSERT_TRUE(term_.WaitFor([&] { return RunWindowShown() && term_.Contains("Receive List"); },
                            "the screen back at 80x25"))
      << term_.Dump();
  EXPECT_FALSE(term_.Contains("Make it larger"));

  Unmark("hold", "A.TXT");
  ASSERT_NO_FATAL_FAILURE(WaitForMainMenu());
  Quit();
}

// The first Ctrl-Break's interrupt is ignored; the second ends the run. The
// names after it are not run and keep no mark; "Not transferred" says which
// was stopped and which were not tried, and only the stopped one failed.
TEST_F(RunsTest, CtrlBreakStopsARunThatIgnoresItsInterruptAndTheRestIsNotRun) {
  AddStoreFiles({"A.TXT", "B.TXT", "C.TXT"});
  Mark("stubborn", "A.TXT");
  ASSERT_NO_FATAL_FAILURE(ReceiveFirst(3));
  // The child's terminal is the run window's inside: 4 rows of 78.
  ASSERT_TRUE(term_.WaitFor("Ignoring interrupts on 4 78")) << term_.Dump();

  term_.Ctrl('\\');
  ASSERT_TRUE(term_.WaitQuiet(std::chrono::milliseconds(300))) << term_.Dump();
  EXPECT_EQ(MarkOf(1), " ") << "an ignored interrupt leaves the run going";
  term_.Ctrl('\\');
  // The whole window: the count line is on the screen before the rest of its
  // frame is.
  const std::string report = ReportTop() + ReportRow("A.TXT: stopped with Ctrl-Break") + ReportRow("B.TXT: not tried") +
                             ReportRow("C.TXT: not tried") + ReportBottom("1 of 3 failed - press any key");
  ASSERT_TRUE(term_.WaitFor([&] { return term_.Text(1, 1, 80, 5) == report; }, "the report of the stopped run"));
  EXPECT_EQ(CallLog(), "*.* /L\n/R A.TXT\n");

  term_.Type("x");
  ASSERT_NO_FATAL_FAILURE(WaitForMainMenu());
  EXPECT_EQ(CallLog(), "*.* /L\n/R A.TXT\n") << "the workflow ended after the stopped run";
  Quit();
}

// Ctrl-C is a key for the child: its terminal turns it into an interrupt,
// which ends a plain run; the next name is then fetched as usual.
TEST_F(RunsTest, CtrlCGoesToTheChildAndTheNextNameIsStillFetched) {
  AddStoreFiles({"A.TXT", "B.TXT"});
  Mark("hold", "A.TXT");
  ASSERT_NO_FATAL_FAILURE(ReceiveFirst(2));
  ASSERT_TRUE(term_.WaitFor([&] { return CallLog().find("/R A.TXT") != std::string::npos; }, "A.TXT's run"))
      << term_.Dump();
  term_.Ctrl('c');
  ASSERT_TRUE(term_.WaitFor(" 1 of 2 failed - press any key ")) << term_.Dump();
  // Not the last line in its window, which is the terminal's echo of the key.
  EXPECT_EQ(term_.Text(1, 2, 80, 2) + "\n", ReportRow("A.TXT: interrupted with Ctrl-C")) << term_.Dump();
  EXPECT_EQ(CallLog(), "*.* /L\n/R A.TXT\n/R B.TXT\n");
  term_.Press(Key::kEnter);
  ASSERT_NO_FATAL_FAILURE(WaitForMainMenu());
  Quit();
}

TEST_F(RunsTest, AFailedTransferIsSaidAndTheWindowsWaitForAKey) {
  AddStoreFiles({"A.TXT", "B.TXT", "C.TXT"});
  Mark("fail", "B.TXT");
  ASSERT_NO_FATAL_FAILURE(ReceiveFirst(3));
  ASSERT_TRUE(term_.WaitFor(" 1 of 3 failed - press any key ")) << term_.Dump();
  ASSERT_TRUE(term_.WaitQuiet()) << term_.Dump();
  EXPECT_FALSE(RunWindowShown()) << "the run windows are gone";
  // Only the failed name, with the last line its FT wrote, over the list
  // window's first rows; the marks below it still show.
  EXPECT_EQ(term_.Text(1, 1, 80, 3),
            ReportTop() + ReportRow("B.TXT: cannot fetch B.TXT") + ReportBottom("1 of 3 failed - press any key"))
      << term_.Dump();
  EXPECT_EQ(MarkOf(3), "√");
  EXPECT_EQ(term_.Text(47, 4, 51, 4), " C.TX");

  term_.Type("x");
  ASSERT_NO_FATAL_FAILURE(WaitForMainMenu());
  EXPECT_TRUE(tree_.Exists("pc/DOCS/A.TXT"));
  EXPECT_FALSE(tree_.Exists("pc/DOCS/B.TXT"));
  Quit();
}

// More rows of reasons than the screen holds: the list keys scroll them,
// other keys do nothing, and Esc goes back to the main menu.
TEST_F(RunsTest, MoreReasonsThanRowsScrollWithTheListKeysUntilEscOrEnter) {
  std::vector<std::string> names;
  for (char letter = 'A'; letter <= 'M'; ++letter) names.push_back(std::string(1, letter) + ".TXT");
  AddStoreFiles(names);
  for (const std::string& name : names) Mark("wordy", name);
  ASSERT_NO_FATAL_FAILURE(ReceiveFirst(13));
  const std::string count_line = "13 of 13 failed - scroll with the arrows, Esc or Enter to go on";
  ASSERT_TRUE(term_.WaitFor(" " + count_line + " ")) << term_.Dump();
  ASSERT_TRUE(term_.WaitQuiet()) << term_.Dump();
  // 26 rows, two a name, 23 of them in view.
  auto first_row = [](char letter) {
    std::string name = std::string(1, letter) + ".TXT";
    return ReportRow(name + ": cannot fetch " + name + ": this reason runs on past the right edge of the");
  };
  const std::string second_row = ReportRow("       screen, and so it takes two rows");
  auto row = [&](int n) { return term_.Text(1, n, 80, n) + "\n"; };
  EXPECT_EQ(row(1), ReportTop()) << term_.Dump();
  EXPECT_EQ(row(2), first_row('A')) << term_.Dump();
  EXPECT_EQ(row(3), second_row);
  EXPECT_EQ(row(24), first_row('L'));
  EXPECT_EQ(term_.Text(1, 25, 80, 25), ReportBottom(count_line));

  term_.Press(Key::kDown);
  // The rows are redrawn from the top: row 24 is the last to change.
  ASSERT_TRUE(term_.WaitFor([&] { return row(2) == second_row && row(24) == second_row; }, "one row down"))
      << term_.Dump();
  term_.Press(Key::kEnd);
  ASSERT_TRUE(term_.WaitFor([&] { return row(24) == second_row && row(23) == first_row('M'); }, "the end"))
      << term_.Dump();
  EXPECT_EQ(row(2), second_row) << "B's second row at the top";
  term_.Press(Key::kHome);
  ASSERT_TRUE(term_.WaitFor([&] { return row(2) == first_row('A'); }, "the start")) << term_.Dump();
  term_.Ctrl('c');  // PgDn
  ASSERT_TRUE(term_.WaitFor([&] { return row(23) == first_row('M'); }, "a page down")) << term_.Dump();
  term_.Press(Key::kPageUp);
  ASSERT_TRUE(term_.WaitFor([&] { return row(2) == first_row('A'); }, "a page up")) << term_.Dump();
  term_.Type("x");
  ASSERT_TRUE(term_.WaitQuiet()) << term_.Dump();
  EXPECT_EQ(row(2), first_row('A')) << "any other key does nothing";
  EXPECT_TRUE(term_.Contains(count_line));

  term_.Press(Key::kEsc);
  ASSERT_NO_FATAL_FAILURE(WaitForMainMenu());
  Quit();
}

TEST_F(RunsTest, TransfersThatAllWorkEndWithoutAWait) {
  AddStoreFiles({"A.TXT", "B.TXT"});
  ASSERT_NO_FATAL_FAILURE(ReceiveFirst(2));
  ASSERT_NO_FATAL_FAILURE(WaitForMainMenu());
  EXPECT_FALSE(term_.Contains("failed"));
  EXPECT_FALSE(term_.Contains("Not transferred"));
  Quit();
}

// An ending signal during a run gives the terminal back before the program
// ends by it.
TEST_F(RunsTest, SigtermDuringARunGivesTheTerminalBack) {
  AddStoreFiles({"A.TXT"});
  Mark("hold", "A.TXT");
  ASSERT_NO_FATAL_FAILURE(ReceiveFirst(1));
  ASSERT_TRUE(term_.WaitFor([&] { return RunWindowShown(); }, "the run window")) << term_.Dump();
  ASSERT_TRUE(term_.AltScreen());
  kill(term_.Pid(), SIGTERM);
  EXPECT_EQ(term_.WaitExit(), 128 + SIGTERM) << term_.Dump();
  EXPECT_FALSE(term_.AltScreen());
  Unmark("hold", "A.TXT");
}

}  // namespace
