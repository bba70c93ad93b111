// The note on the screen's bottom row while the main menu waits: which
// handheld FT reaches, as the ft that quorvel finds says with --where. It
// goes while a workflow runs and comes back with the menu.

#include <gtest/gtest.h>

#include <string>

#include "scenario.h"
#include "temp_tree.h"
#include "terminal.h"

namespace {

using e2e::Key;

class MenuNoteTest : public ::testing::Test {
 protected:
  void Start(std::vector<e2e::EnvSetting> extra = {}) {
    tree_.AddFolder("pc");
    tree_.AddFolder("store");
    e2e::StartOptions options;
    options.env = e2e::ScenarioEnv("C=" + tree_.Path("pc"), tree_.Path("store"));
    options.env.push_back({"FT_PORT", {}});
    options.env.insert(options.env.end(), extra.begin(), extra.end());
    options.working_directory = tree_.Path("pc");
    ASSERT_TRUE(e2e::StartAtMainMenu(term_, options));
  }
  std::string BottomRow() const { return term_.Text(1, 25, 80, 25); }
  static std::string Padded(std::string text) { return text + std::string(80 - text.size(), ' '); }

  e2e::TempTree tree_;
  e2e::Terminal term_;
};

TEST_F(MenuNoteTest, TheSimulatedHandheldIsNamedWithItsFolderAndHowToNameARealOne) {
  ASSERT_NO_FATAL_FAILURE(Start());
  std::string row = BottomRow();
  std::string line = row.substr(0, row.find_last_not_of(' ') + 1);
  EXPECT_TRUE(line.starts_with("Handheld: simulated, in ")) << term_.Dump();
  EXPECT_TRUE(line.ends_with("; FT_PORT names a real one")) << term_.Dump();
  EXPECT_LE(line.size(), 80u);

  // The mask editor's window and the workflows' screens keep their bottom row.
  term_.Ctrl('x');
  term_.Ctrl('x');
  term_.Press(Key::kEnter);
  ASSERT_TRUE(term_.WaitFor("New Directory Mask")) << term_.Dump();
  ASSERT_TRUE(term_.WaitQuiet()) << term_.Dump();
  EXPECT_EQ(BottomRow(), Padded("")) << term_.Dump();
  term_.Press(Key::kEsc);
  ASSERT_TRUE(term_.WaitFor([&] { return BottomRow() == row; }, "the note back")) << term_.Dump();
  term_.Press(Key::kEsc);
  EXPECT_EQ(term_.WaitExit(), 0) << term_.Dump();
}

TEST_F(MenuNoteTest, ARealPortIsNamed) {
  ASSERT_NO_FATAL_FAILURE(Start({{"FT_PORT", "/dev/parport98"}}));
  EXPECT_EQ(BottomRow(), Padded("Handheld: the parallel port /dev/parport98")) << term_.Dump();
  // Receive: the list window's frame and nothing else on the bottom row.
  term_.Ctrl('x');
  term_.Press(Key::kEnter);
  ASSERT_TRUE(term_.WaitFor("Press any key")) << term_.Dump();
  ASSERT_TRUE(term_.WaitQuiet()) << term_.Dump();
  EXPECT_EQ(term_.Text(1, 25, 44, 25), std::string(44, ' ')) << term_.Dump();
  term_.Type("x");
  ASSERT_TRUE(e2e::BackAtMainMenu(term_, "Receive List"));
  ASSERT_TRUE(term_.WaitFor([&] { return BottomRow() == Padded("Handheld: the parallel port /dev/parport98"); },
                            "the note back"))
      << term_.Dump();
  term_.Press(Key::kEsc);
  EXPECT_EQ(term_.WaitExit(), 0) << term_.Dump();
}

// An interpreter of the user's own may find another FT: no note.
TEST_F(MenuNoteTest, NoNoteWithAnInterpreterOfTheUsersOwn) {
  ASSERT_NO_FATAL_FAILURE(Start({{"COMSPEC", e2e::BuildDir() + "/quorvel-command"}}));
  EXPECT_EQ(BottomRow(), Padded("")) << term_.Dump();
  term_.Press(Key::kEsc);
  EXPECT_EQ(term_.WaitExit(), 0) << term_.Dump();
}

}  // namespace
