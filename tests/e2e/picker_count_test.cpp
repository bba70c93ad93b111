// A folder with more entries than the file picker's table takes: its pick
// window's top frame says how many it lists of how many it found, at its
// right end, beside the header.

#include <gtest/gtest.h>

#include <string>

#include "scenario.h"
#include "temp_tree.h"
#include "terminal.h"

namespace {

using e2e::Key;

TEST(PickerCountTest, AFolderOf600FilesShowsBothCountsOnTheTopFrame) {
  e2e::TempTree tree;
  for (int i = 0; i < 600; ++i) tree.AddFile("pc/big/f" + std::to_string(i) + ".txt", "x");
  tree.AddFile("pc/small/one.txt", "x");
  tree.AddFolder("store");
  e2e::Terminal term;
  e2e::StartOptions options;
  options.env = e2e::ScenarioEnv("C=" + tree.Path("pc"), tree.Path("store"));
  options.working_directory = tree.Path("pc");
  options.args = {"C:\\BIG\\*.*"};
  ASSERT_TRUE(e2e::StartAtMainMenu(term, options));
  term.Press(Key::kEnter);
  ASSERT_TRUE(term.WaitFor(" 500 of 601 ")) << term.Dump();
  ASSERT_TRUE(term.WaitQuiet()) << term.Dump();
  // ".." and 499 files of the 600 and "..".
  EXPECT_EQ(term.Text(1, 1, 43, 1), "╒══════════════ C:\\BIG\\*.* ═══ 500 of 601 ╕") << term.Dump();

  // A folder the table holds whole: the header alone, centred as ever.
  term.Press(Key::kHome);
  term.Press(Key::kEnter);  // ".."
  ASSERT_TRUE(term.WaitFor("═ C:\\*.* ═")) << term.Dump();
  ASSERT_TRUE(term.WaitQuiet()) << term.Dump();
  EXPECT_EQ(term.Text(1, 1, 43, 1).find(" of "), std::string::npos) << term.Dump();
  term.Press(Key::kEsc);
  ASSERT_TRUE(e2e::BackAtMainMenu(term, "Transmit List"));
  term.Press(Key::kEsc);
  EXPECT_EQ(term.WaitExit(), 0) << term.Dump();
}

}  // namespace
