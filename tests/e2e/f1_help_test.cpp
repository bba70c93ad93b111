// F1 in a real terminal: in the main menu, a pick list, the file picker and
// the mask editor a framed window shows that place's keys, and any key
// takes it away with the screen under it back, cell for cell.

#include <gtest/gtest.h>

#include <string>

#include "scenario.h"
#include "temp_tree.h"
#include "terminal.h"

namespace {

using e2e::Key;

class KeysHelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree_.AddFile("pc/work/alpha.txt", "alpha");
    tree_.AddFile("store/NOTES.TXT", "notes");
    e2e::StartOptions options;
    options.env = e2e::ScenarioEnv("C=" + tree_.Path("pc"), tree_.Path("store"));
    options.working_directory = tree_.Path("pc/work");
    ASSERT_TRUE(e2e::StartAtMainMenu(term_, options));
  }

  // Every cell with its colours, and the cursor.
  std::string Cells() const {
    std::string cells;
    for (int row = 1; row <= 25; ++row) {
      for (int col = 1; col <= 80; ++col) {
        e2e::ScreenCell cell = term_.CellAt(row, col);
        cells += cell.text + "/" + std::to_string(cell.fg) + "/" + std::to_string(cell.bg) + (cell.reverse ? "r" : "");
      }
      cells += "\n";
    }
    return cells;
  }

  // F1 here shows the place's window; a key then gives the screen back.
  void HelpComesAndGoes(const std::string& place, const std::string& some_keys) {
    ASSERT_TRUE(term_.WaitQuiet()) << term_.Dump();
    const std::string before = Cells();
    const std::string before_dump = term_.Dump();
    term_.Press(Key::kF1);
    ASSERT_TRUE(term_.WaitFor(" Keys: " + place + " ")) << term_.Dump();
    ASSERT_TRUE(term_.WaitQuiet()) << term_.Dump();
    EXPECT_TRUE(term_.Contains(some_keys)) << term_.Dump();
    term_.Type("x");
    ASSERT_TRUE(term_.WaitFor([&] { return Cells() == before; }, "the screen as before F1"))
        << "before:\n" << before_dump << "after:\n" << term_.Dump();
  }

  e2e::TempTree tree_;
  e2e::Terminal term_;
};

TEST_F(KeysHelpTest, InTheMainMenuAndAPickList) {
  ASSERT_NO_FATAL_FAILURE(HelpComesAndGoes("menus and lists", "Enter chooses"));
  term_.Ctrl('x');
  term_.Press(Key::kEnter);  // Receive: the listing is a pick list
  ASSERT_TRUE(term_.WaitFor("│NOTES.TXT          │")) << term_.Dump();
  ASSERT_NO_FATAL_FAILURE(HelpComesAndGoes("menus and lists", "Enter chooses"));
  term_.Press(Key::kEsc);
  ASSERT_TRUE(e2e::BackAtMainMenu(term_, "Receive List"));
  term_.Press(Key::kEsc);
  EXPECT_EQ(term_.WaitExit(), 0) << term_.Dump();
}

TEST_F(KeysHelpTest, InTheFilePickerAndTheMaskEditor) {
  term_.Press(Key::kEnter);  // Transmit
  ASSERT_TRUE(term_.WaitFor("alpha.txt")) << term_.Dump();
  ASSERT_NO_FATAL_FAILURE(HelpComesAndGoes("file picker", "to see the rest"));
  term_.Press(Key::kEsc);
  ASSERT_TRUE(e2e::BackAtMainMenu(term_, "Transmit List"));

  term_.Press(Key::kHome);
  term_.Ctrl('x');
  term_.Ctrl('x');
  term_.Press(Key::kEnter);  // the mask editor
  ASSERT_TRUE(term_.WaitFor("New Directory Mask")) << term_.Dump();
  ASSERT_NO_FATAL_FAILURE(HelpComesAndGoes("mask editor", "Ctrl-Y clears"));
  term_.Press(Key::kEsc);
  ASSERT_TRUE(term_.WaitFor("Directory Mask : *.*")) << term_.Dump();
  term_.Press(Key::kEsc);
  EXPECT_EQ(term_.WaitExit(), 0) << term_.Dump();
}

}  // namespace
