// The main menu in a real terminal: its window, Quit and Esc with the
// sign-off on the shell's screen, the directory mask editor, keys whose
// sequences the terminal description does not list, a terminal that is too
// small, and terminals that cannot be used at all.

#include <gtest/gtest.h>
#include <signal.h>

#include "scenario.h"
#include "temp_tree.h"
#include "terminal.h"

namespace {

using e2e::Key;

class MenuTest : public ::testing::Test {
 protected:
  void StartQuorvel(std::vector<std::string> args = {}) {
    tree_.AddFolder("store");
    e2e::StartOptions options;
    options.env = e2e::ScenarioEnv("C=" + tree_.Root(), tree_.Path("store"));
    options.working_directory = tree_.Root();
    options.args = std::move(args);
    ASSERT_TRUE(e2e::StartAtMainMenu(term_, options));
  }

  void ExpectSignOff() {
    ASSERT_EQ(term_.WaitExit(), 0);
    EXPECT_FALSE(term_.AltScreen());
    std::vector<std::string> lines = term_.NormalScreenLines();
    bool signed_off = false;
    for (const std::string& line : lines) {
      if (line.rfind("Quorvel v1.1", 0) == 0) signed_off = true;
    }
    EXPECT_TRUE(signed_off) << ::testing::PrintToString(lines);
  }

  // The menu back with its item reading item_row and the mask editor's
  // window gone. A screen comes in many writes, top rows first: the menu's
  // row is there before the editor below it is cleared, and until it is, the
  // next wait for the editor would be met by the old one.
  testing::AssertionResult WaitForMenuAlone(const std::string& item_row) {
    return term_.WaitFor([&] { return term_.Contains(item_row) && !term_.Contains("New Directory Mask"); },
                         "\"" + item_row + "\" with the mask editor gone");
  }

  e2e::TempTree tree_;
  e2e::Terminal term_;
};

TEST_F(MenuTest, TheMenuIsFramedWithItsHeaderAndFourItems) {
  StartQuorvel();
  EXPECT_EQ(term_.Text(25, 10, 55, 15),
            "╒════════Quorvel v1.1═════════╕\n"
            "│Transmit to Portfolio        │\n"
            "│Receive from Portfolio       │\n"
            "│Directory Mask : *.*         │\n"
            "│Quit                         │\n"
            "╘═════════════════════════════╛");
  EXPECT_EQ(term_.ScreenText(16), "") << "the window is fitted to the four items";
  e2e::ScreenCell highlighted = term_.CellAt(11, 26);
  EXPECT_EQ(highlighted.fg, 0);
  EXPECT_EQ(highlighted.bg, 7);
  e2e::ScreenCell plain = term_.CellAt(12, 26);
  EXPECT_EQ(plain.bg == e2e::kDefaultColour || plain.bg == 0, true);
  term_.Press(Key::kEsc);
  ExpectSignOff();
}

TEST_F(MenuTest, QuitEndsWithTheSignOff) {
  StartQuorvel();
  term_.Press(Key::kDown, e2e::Modifier::kNone, 3);
  term_.Press(Key::kEnter);
  ExpectSignOff();
}

TEST_F(MenuTest, TheMaskEditorStoresTheTrimmedMaskAndEscKeepsIt) {
  StartQuorvel();
  auto open_editor = [&] {
    term_.Press(Key::kHome);
    term_.Press(Key::kDown, e2e::Modifier::kNone, 2);
    term_.Press(Key::kEnter);
    ASSERT_TRUE(term_.WaitFor("New Directory Mask")) << term_.Dump();
    ASSERT_TRUE(term_.WaitFor("Mask : ")) << term_.Dump();
  };

  open_editor();
  term_.Ctrl('y');
  term_.Type("  *.TXT  ");
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitForMenuAlone("│Directory Mask : *.TXT       │"));

  open_editor();
  term_.Ctrl('y');
  term_.Type("C:\\OTHER\\*.*");
  term_.Press(Key::kEsc);
  ASSERT_TRUE(WaitForMenuAlone("│Directory Mask : *.TXT       │"));

  open_editor();
  term_.Ctrl('y');
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitForMenuAlone("│Directory Mask :             │"));
  term_.Press(Key::kEsc);
  ExpectSignOff();
}

TEST_F(MenuTest, TheHighlightOpensWhereTheLastPickLeftIt) {
  StartQuorvel();
  term_.Press(Key::kDown, e2e::Modifier::kNone, 2);
  term_.Press(Key::kEnter);
  ASSERT_TRUE(term_.WaitFor("New Directory Mask"));
  term_.Press(Key::kEsc);
  ASSERT_TRUE(term_.WaitFor([&] { return term_.CellAt(13, 26).bg == 7; }, "item 3 highlighted"))
      << term_.Dump();
  term_.Press(Key::kEsc);
  ExpectSignOff();
}

// Alt+letter and sequences the description lacks arrive as ESC and more:
// they must not be taken for Esc, which would quit. The rxvt and Linux forms
// of Home and End are known all the same.
TEST_F(MenuTest, UnknownSequencesAndAltKeysLeaveTheMenuOpenAndOtherTerminalsFormsAreKnown) {
  StartQuorvel();
  for (const char* bytes : {"\x1bt", "\x1b[99~", "\x1b[15;2~", "\x1bOx", "\x1b[1;3A", "\x1b\xc3\xa9"}) {
    term_.Send(bytes);
    ASSERT_TRUE(term_.WaitQuiet()) << term_.Dump();
    ASSERT_FALSE(term_.Exited()) << testing::PrintToString(std::string(bytes)) << " quit the program";
    EXPECT_TRUE(term_.Contains("│Quit                         │")) << term_.Dump();
  }
  EXPECT_EQ(term_.CellAt(11, 26).bg, 7) << "the highlight has not moved";

  term_.Send("\x1b[8~");  // rxvt End
  ASSERT_TRUE(term_.WaitFor([&] { return term_.CellAt(14, 26).bg == 7; }, "Quit highlighted")) << term_.Dump();
  term_.Send("\x1b[7~");  // rxvt Home
  ASSERT_TRUE(term_.WaitFor([&] { return term_.CellAt(11, 26).bg == 7; }, "item 1 highlighted")) << term_.Dump();
  term_.Send("\x1b[4~");  // Linux console End
  ASSERT_TRUE(term_.WaitFor([&] { return term_.CellAt(14, 26).bg == 7; }, "Quit highlighted")) << term_.Dump();

  // A lone Esc still quits, at once.
  term_.Press(Key::kEsc);
  ExpectSignOff();
}

// In the mask editor the same keys are ignored too: the edit is kept, not
// thrown away as by Esc.
TEST_F(MenuTest, UnknownSequencesAndAltKeysInTheMaskEditorKeepTheEdit) {
  StartQuorvel();
  term_.Press(Key::kDown, e2e::Modifier::kNone, 2);
  term_.Press(Key::kEnter);
  ASSERT_TRUE(term_.WaitFor("Mask : ")) << term_.Dump();
  term_.Ctrl('y');
  term_.Type("*.DOC");
  for (const char* bytes : {"\x1bt", "\x1b[99~", "\x1bOx"}) {
    term_.Send(bytes);
    ASSERT_TRUE(term_.WaitQuiet()) << term_.Dump();
    ASSERT_TRUE(term_.Contains("New Directory Mask")) << testing::PrintToString(std::string(bytes)) << " ended the edit";
  }
  term_.Press(Key::kEnter);
  ASSERT_TRUE(WaitForMenuAlone("│Directory Mask : *.DOC       │"));
  term_.Press(Key::kEsc);
  ExpectSignOff();
}

class SmallTerminalTest : public MenuTest, public ::testing::WithParamInterface<char> {};

// At 80x24 the notice says what to do, and Ctrl-C or Ctrl-\ end the program
// with the terminal given back.
TEST_P(SmallTerminalTest, TheNoticeSaysWhatToDoAndItsKeyEndsTheProgram) {
  tree_.AddFolder("store");
  e2e::StartOptions options;
  options.env = e2e::ScenarioEnv("C=" + tree_.Path("store"), tree_.Path("store"));
  options.working_directory = tree_.Root();
  options.rows = 24;
  ASSERT_TRUE(term_.Start(options));
  ASSERT_TRUE(term_.WaitFor("Make it larger, or press Ctrl-C to quit.")) << term_.Dump();
  EXPECT_TRUE(term_.Contains("Quorvel needs at least 80x25; this terminal is 80x24.")) << term_.Dump();
  term_.Type("x");
  term_.Press(Key::kEsc);
  ASSERT_TRUE(term_.WaitQuiet()) << term_.Dump();
  EXPECT_FALSE(term_.Exited()) << "other keys do nothing while the notice shows";
  term_.Ctrl(GetParam());
  EXPECT_EQ(term_.WaitExit(), 130) << term_.Dump();
  EXPECT_FALSE(term_.AltScreen());
}

INSTANTIATE_TEST_SUITE_P(Keys, SmallTerminalTest, ::testing::Values('c', '\\'),
                         [](const ::testing::TestParamInfo<char>& key) {
                           return key.param == 'c' ? std::string("CtrlC") : std::string("CtrlBackslash");
                         });

struct UnusableCase {
  const char* term;
  const char* line;
};

class UnusableTerminalTest : public MenuTest, public ::testing::WithParamInterface<UnusableCase> {};

// One line says why, nothing else reaches the terminal, and the exit code
// is 1.
TEST_P(UnusableTerminalTest, OneLineSaysWhyAndTheTerminalIsLeftAlone) {
  e2e::StartOptions options;
  options.env = {{"TERM", GetParam().term}};
  ASSERT_TRUE(term_.Start(options));
  EXPECT_EQ(term_.WaitExit(), 1);
  EXPECT_EQ(term_.Output(), std::string(GetParam().line) + "\r\n");
  EXPECT_FALSE(term_.AltScreen());
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, UnusableTerminalTest,
    ::testing::Values(UnusableCase{"no-such-terminal", "quorvel: unknown terminal type 'no-such-terminal'"},
                      UnusableCase{"dumb", "quorvel: terminal type 'dumb' cannot move the cursor"}),
    [](const ::testing::TestParamInfo<UnusableCase>& c) {
      return std::string(c.param.term) == "dumb" ? std::string("Dumb") : std::string("Unknown");
    });

class EndingSignalTest : public MenuTest, public ::testing::WithParamInterface<int> {};

// SIGTERM or SIGHUP at the menu: the terminal is given back (normal screen,
// no mouse reports), then the program ends by the signal.
TEST_P(EndingSignalTest, TheTerminalIsGivenBackAndTheProgramEndsByTheSignal) {
  StartQuorvel();
  ASSERT_TRUE(term_.AltScreen());
  kill(term_.Pid(), GetParam());
  EXPECT_EQ(term_.WaitExit(), 128 + GetParam()) << term_.Dump();
  EXPECT_FALSE(term_.AltScreen());
  EXPECT_EQ(term_.MouseMode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignalTest, ::testing::Values(SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& s) {
                           return s.param == SIGTERM ? std::string("Sigterm") : std::string("Sighup");
                         });

}  // namespace
