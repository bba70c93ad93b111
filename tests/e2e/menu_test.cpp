// The main menu in a real terminal: its window, Quit and Esc with the
// sign-off on the shell's screen, and the directory mask editor.

#include <gtest/gtest.h>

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
    ASSERT_TRUE(term_.Start(options));
    ASSERT_TRUE(term_.WaitFor("│Quit                         │")) << term_.Dump();
    ASSERT_TRUE(term_.WaitQuiet()) << term_.Dump();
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
  ASSERT_TRUE(term_.WaitFor("│Directory Mask : *.TXT       │")) << term_.Dump();
  EXPECT_FALSE(term_.Contains("New Directory Mask"));

  open_editor();
  term_.Ctrl('y');
  term_.Type("C:\\OTHER\\*.*");
  term_.Press(Key::kEsc);
  ASSERT_TRUE(term_.WaitFor("│Directory Mask : *.TXT       │")) << term_.Dump();

  open_editor();
  term_.Ctrl('y');
  term_.Press(Key::kEnter);
  ASSERT_TRUE(term_.WaitFor("│Directory Mask :             │")) << term_.Dump();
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

}  // namespace
