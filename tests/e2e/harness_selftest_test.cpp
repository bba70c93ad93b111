// The end-to-end harness checked on small shell programs, so that a failing
// quorvel scenario can be trusted to be quorvel's fault.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "private_mode_splitter.h"
#include "temp_tree.h"
#include "terminal.h"

namespace {

// C++ turns \\033 into \033, and the shell's printf turns that into the ESC byte.
e2e::StartOptions Shell(const std::string& script) {
  e2e::StartOptions options;
  options.program = "/bin/sh";
  options.args = {"-c", script};
  return options;
}

// The script draws on the alternate screen, blocks in read until a line is typed, then leaves that
// screen and prints. With echo off, the typed abc shows up just once, in the farewell line.
TEST(HarnessSelfTest, ScreenColourKeysExitCodeAndNormalScreen) {
  e2e::Terminal term;
  ASSERT_TRUE(term.Start(Shell(
      "stty -echo; printf '\\033[?1049h\\033[2;5H\\033[31;44;1mhello\\033[0m'; read x; "
      "printf '\\033[?1049lbye %s\\n' \"$x\"; exit 3")));
  ASSERT_TRUE(term.WaitFor("hello"));
  EXPECT_TRUE(term.AltScreen());
  // ESC[2;5H puts the cursor at row 2, column 5, hence four leading blanks. Text takes column
  // before row, while CellAt takes row before column.
  EXPECT_EQ(term.ScreenText(2), "    hello");
  EXPECT_EQ(term.Text(5, 2, 9, 2), "hello");
  e2e::ScreenCell h = term.CellAt(2, 5);
  EXPECT_EQ(h.code_point, U'h');
  // SGR 31 is 30 + 1 and 44 is 40 + 4; bold is reported apart and does not change the index.
  EXPECT_EQ(h.fg, 1);
  EXPECT_EQ(h.bg, 4);
  EXPECT_TRUE(h.bold);
  e2e::ScreenCell blank = term.CellAt(2, 10);
  EXPECT_EQ(blank.code_point, U' ');
  EXPECT_EQ(blank.fg, e2e::kDefaultColour);
  EXPECT_EQ(blank.bg, e2e::kDefaultColour);
  EXPECT_FALSE(blank.bold);

  term.Type("abc");
  term.Press(e2e::Key::kEnter);
  EXPECT_EQ(term.WaitExit(), 3);
  EXPECT_FALSE(term.AltScreen());
  EXPECT_EQ(term.ScreenText(1), "bye abc");
  // The word hello went away with the alternate screen, but the raw output still has it.
  EXPECT_EQ(term.NormalScreenLines(), std::vector<std::string>{"bye abc"});
  EXPECT_NE(term.Output().find("hello"), std::string::npos);
}

// Each key reaches the program as the bytes a terminal sends; od shows them.
TEST(HarnessSelfTest, KeysArriveAsTerminalSequences) {
  struct Case {
    const char* name;
    std::function<void(e2e::Terminal&)> send;
    const char* hex;  // od -An -tx1 of what arrived, blanks removed
  };
  // Ctrl-Left, for example, is ESC [ 1 ; 5 D: the 5 is 1 plus 4 for Ctrl, and D means left.
  const Case cases[] = {
      {"Enter", [](e2e::Terminal& t) { t.Press(e2e::Key::kEnter); }, "0d"},
      {"Esc", [](e2e::Terminal& t) { t.Press(e2e::Key::kEsc); }, "1b"},
      {"Up", [](e2e::Terminal& t) { t.Press(e2e::Key::kUp); }, "1b5b41"},
      {"PgDn", [](e2e::Terminal& t) { t.Press(e2e::Key::kPageDown); }, "1b5b367e"},
      {"Home", [](e2e::Terminal& t) { t.Press(e2e::Key::kHome); }, "1b5b48"},
      {"F1", [](e2e::Terminal& t) { t.Press(e2e::Key::kF1); }, "1b4f50"},
      {"Ctrl-Left", [](e2e::Terminal& t) { t.Press(e2e::Key::kLeft, e2e::Modifier::kCtrl); }, "1b5b313b3544"},
      {"Ctrl-C", [](e2e::Terminal& t) { t.Ctrl('c'); }, "03"},
      {"Ctrl-J", [](e2e::Terminal& t) { t.Ctrl('j'); }, "0a"},
      {"Ctrl-Break", [](e2e::Terminal& t) { t.Ctrl('\\'); }, "1c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each script reads one key and exits, so each case needs its own terminal. dd does a single
    // read of up to 16 bytes and does not wait for more, which relies on the whole sequence
    // arriving together.
    e2e::Terminal term;
    // Raw mode: every byte arrives as it was sent, nothing raises a signal.
    ASSERT_TRUE(term.Start(Shell(
        "stty raw -echo; echo ready; k=$(dd bs=16 count=1 2>/dev/null | od -An -tx1 | tr -d ' \\n'); "
        "stty sane; echo \"got $k\"")));
    // The word is printed after stty raw; a Ctrl-C sent earlier could still raise SIGINT.
    ASSERT_TRUE(term.WaitFor("ready"));
    c.send(term);
    // Waiting for the prefix first tells a key that did not arrive from one that arrived as other
    // bytes.
    ASSERT_TRUE(term.WaitFor("got "));
    EXPECT_TRUE(term.WaitFor(std::string("got ") + c.hex)) << term.Dump();
    EXPECT_EQ(term.WaitExit(), 0);
  }
}

// In cursor-key mode (which ncurses' keypad() turns on) the arrows change form.
TEST(HarnessSelfTest, ArrowsFollowTheCursorKeyMode) {
  e2e::Terminal term;
  ASSERT_TRUE(term.Start(Shell(
      "stty raw -echo; printf '\\033[?1h\\033=ready\\r\\n'; "
      "k=$(dd bs=16 count=1 2>/dev/null | od -An -tx1 | tr -d ' \\n'); stty sane; echo \"got $k\"")));
  // The mode sequence precedes the word in the same printf, so the emulator has handled it once
  // the word shows.
  ASSERT_TRUE(term.WaitFor("ready"));
  term.Press(e2e::Key::kDown);
  // ESC O B, where normal mode would give ESC [ B.
  EXPECT_TRUE(term.WaitFor("got 1b4f42"));
  EXPECT_EQ(term.WaitExit(), 0);
}

// The mouse turns on only through the second parameter of a combined mode
// sequence (as ncurses sends it); a click then arrives as an SGR report.
TEST(HarnessSelfTest, ClickAfterCombinedMouseModeSequence) {
  e2e::Terminal term;
  ASSERT_TRUE(term.Start(Shell(
      "stty raw -echo; printf 'ready\\r\\n'; sleep 0.1; printf '\\033[?1006;1000h'; "
      "k=$(dd bs=32 count=1 2>/dev/null | od -An -c | tr -d ' \\n'); stty sane; echo \"got $k\"")));
  // The mode sequence leaves 0.1 seconds after this word, so seeing it does not yet mean the mouse
  // is on.
  ASSERT_TRUE(term.WaitFor("ready"));
  ASSERT_TRUE(term.Click(10, 25));
  // SGR reports put the column before the row and count the left button as 0; od shows ESC as 033.
  // Press and release take 11 bytes each, so both fit in dd's 32.
  EXPECT_TRUE(term.WaitFor("got 033[<0;25;10M")) << term.Dump();
  EXPECT_EQ(term.WaitExit(), 0);
}

TEST(HarnessSelfTest, ClickFailsWhileTheMouseIsOff) {
  e2e::Terminal term;
  ASSERT_TRUE(term.Start(Shell("echo ready; exit 0")));
  ASSERT_TRUE(term.WaitFor("ready"));
  EXPECT_FALSE(term.Click(1, 1, e2e::MouseButton::kLeft));
}

// The chunks break inside the number 1000 and right after an ESC. Each parameter gets its own
// sequence with the shared final letter, h or l, while the colour sequence and the
// single-parameter ?25l pass unchanged.
TEST(HarnessSelfTest, SplitterSplitsPrivateModesAcrossChunks) {
  e2e::PrivateModeSplitter splitter;
  std::string out = splitter.Feed("a\x1b[?1006;10");
  out += splitter.Feed("00hb\x1b[31m\x1b[?25l\x1b");
  out += splitter.Feed("[?1;2l");
  EXPECT_EQ(out, "a\x1b[?1006h\x1b[?1000hb\x1b[31m\x1b[?25l\x1b[?1l\x1b[?2l");
}

TEST(HarnessSelfTest, EnvironmentAndWorkingDirectory) {
  e2e::TempTree tree;
  std::string work = tree.AddFolder("work dir");
  e2e::Terminal term;
  e2e::StartOptions options = Shell(
      "printf '%s|%s|%s|%s|%s|' \"$TERM\" \"$LANG\" \"$ESCDELAY\" \"${LINES-unset}\" \"${COMSPEC-unset}\"; "
      "printf '%s|%s' \"$FT_STORE\" \"$(pwd)\"; stty size");
  // A name without a value is removed from the environment, which ${COMSPEC-unset} tells apart
  // from an empty string.
  options.env = {{"FT_STORE", "/x/store"}, {"COMSPEC", {}}};
  options.working_directory = work;
  options.rows = 30;
  options.cols = 100;
  ASSERT_TRUE(term.Start(options));
  EXPECT_EQ(term.WaitExit(), 0);
  // Nothing separates the path from the stty output. The text before the path takes 47 columns and
  // the size 6, so a path of over 47 characters would wrap at 100 columns and fail this check.
  EXPECT_EQ(term.ScreenText(1), "xterm-256color|C.UTF-8|25|unset|unset|/x/store|" + work + "30 100");
  EXPECT_EQ(term.Rows(), 30);
}

TEST(HarnessSelfTest, ResizeReachesTheProgram) {
  e2e::Terminal term;
  // The trap is set before the word is printed, since SIGWINCH is ignored by default. A shell runs
  // a trap after the current command ends, so the short sleep keeps the answer prompt.
  ASSERT_TRUE(term.Start(Shell("trap 'stty size; exit 0' WINCH; echo ready; while :; do sleep 0.01; done")));
  ASSERT_TRUE(term.WaitFor("ready"));
  term.Resize(20, 60);
  EXPECT_TRUE(term.WaitFor("20 60"));
  EXPECT_EQ(term.WaitExit(), 0);
  EXPECT_EQ(term.Cols(), 60);
}

TEST(HarnessSelfTest, ScenarioEnvPutsTheBuildFolderFirst) {
  e2e::Terminal term;
  // ${PATH%%:*} cuts everything from the first colon on, leaving the first folder.
  e2e::StartOptions options = Shell("printf '%s|%s|%s' \"${PATH%%:*}\" \"$QUORVEL_DRIVES\" \"${COMSPEC-unset}\"");
  options.env = e2e::ScenarioEnv("C=/tmp", "/tmp/store");
  options.env.push_back({"COMSPEC", {}});
  ASSERT_TRUE(term.Start(options));
  EXPECT_EQ(term.WaitExit(), 0);
  EXPECT_EQ(term.ScreenText(1), e2e::BuildDir() + "|C=/tmp|unset");
}

TEST(HarnessSelfTest, ProgramThatCannotStart) {
  e2e::Terminal term;
  e2e::StartOptions options;
  options.program = "/nonexistent/quorvel";
  // The failure must come from Start itself, not as an exit code of a child.
  EXPECT_FALSE(term.Start(options));
}

TEST(HarnessSelfTest, WaitForFailsWhenTheProgramEnds) {
  e2e::Terminal term;
  ASSERT_TRUE(term.Start(Shell("printf 'only this'")));
  // The wait has to end in failure once the program is gone; its exit code and last screen stay
  // readable afterwards.
  EXPECT_FALSE(term.WaitFor("never shown"));
  EXPECT_EQ(term.WaitExit(), 0);
  EXPECT_TRUE(term.Contains("only this"));
}

TEST(HarnessSelfTest, TempTreeIsRemoved) {
  // Declared outside the block because the tree's destructor runs at the inner brace, and the path
  // is needed after that.
  std::string root;
  {
    e2e::TempTree tree;
    root = tree.Root();
    tree.AddFile("a/b/c.txt", "x");
    EXPECT_EQ(tree.ReadFile("a/b/c.txt"), "x");
  }
  EXPECT_FALSE(std::filesystem::exists(root));
}

}  // namespace
