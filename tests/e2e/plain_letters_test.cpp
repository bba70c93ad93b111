// A PC file whose name has accented letters, end to end: the picker lists it
// under its plain DOS name, names the host's own file on its bottom frame
// while it is highlighted, and the file reaches the handheld under that DOS
// name, whether quorvel sends it or ft is given the host's name.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "scenario.h"
#include "temp_tree.h"
#include "terminal.h"

namespace {

using e2e::Key;

std::set<std::string> Stored(const e2e::TempTree& tree) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(tree.Path("store"))) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

TEST(PlainLettersTest, ThePickerNamesTheHostFileAndItIsSentUnderItsPlainName) {
  e2e::TempTree tree;
  tree.AddFile("pc/work/notes.txt", "notes");
  tree.AddFile("pc/work/résumé.txt", "a curriculum");
  tree.AddFolder("store");

  e2e::Terminal term;
  e2e::StartOptions options;
  options.env = e2e::ScenarioEnv("C=" + tree.Path("pc"), tree.Path("store"));
  options.working_directory = tree.Path("pc/work");
  ASSERT_TRUE(e2e::StartAtMainMenu(term, options));
  term.Press(Key::kHome);
  term.Press(Key::kEnter);
  ASSERT_TRUE(term.WaitFor("═ C:\\WORK\\*.* ═"));
  ASSERT_TRUE(term.WaitQuiet());
  // "..", notes.txt and resume.txt in rows 2 to 4, the bottom frame on row 5;
  // the highlight starts on notes.txt, whose host name is its DOS name.
  EXPECT_EQ(term.Text(1, 4, 12, 4), "│ resume.txt") << term.Dump();
  std::string plain_frame = "╘";
  for (int column = 2; column <= 42; ++column) plain_frame += "═";
  EXPECT_EQ(term.Text(1, 5, 43, 5), plain_frame + "╛") << term.Dump();

  term.Type("r");
  ASSERT_TRUE(term.WaitFor("╘═r résumé.txt ═")) << term.Dump();
  EXPECT_EQ(term.CellAt(4, 3).bg, 7) << "resume.txt is the highlighted entry";
  term.Press(Key::kUp);  // back on notes.txt: the note goes
  ASSERT_TRUE(term.WaitFor([&] { return term.ScreenText(5).find("résumé") == std::string::npos; },
                           "the note gone with the highlight"))
      << term.Dump();
  term.Press(Key::kDown);
  ASSERT_TRUE(term.WaitFor("╘═ résumé.txt ═")) << term.Dump();

  term.Press(Key::kEnter);
  ASSERT_TRUE(term.WaitFor([&] {
    return term.Text(e2e::kListedNameColumn, 2, 79, 2).starts_with("C:\\WORK\\RESUME.TXT ");
  }, "C:\\WORK\\RESUME.TXT in the list")) << term.Dump();
  ASSERT_TRUE(term.WaitQuiet());
  term.Press(Key::kEsc);
  ASSERT_TRUE(term.WaitFor("│Transmit Files to Portfolio  │"));
  term.Press(Key::kEnter);
  ASSERT_TRUE(e2e::BackAtMainMenu(term, "Transmit List"));
  EXPECT_EQ(Stored(tree), (std::set<std::string>{"RESUME.TXT"}));
  EXPECT_EQ(tree.ReadFile("store/RESUME.TXT"), "a curriculum");
  term.Press(Key::kEsc);
  EXPECT_EQ(term.WaitExit(), 0) << term.Dump();

  // ft given the host's own name sends the same DOS name.
  std::filesystem::remove(tree.Path("store/RESUME.TXT"));
  e2e::Terminal ft;
  e2e::StartOptions ft_options = options;
  ft_options.program = e2e::BuildDir() + "/ft";
  ft_options.args = {"/T", "résumé.txt"};
  ASSERT_TRUE(ft.Start(ft_options));
  EXPECT_EQ(ft.WaitExit(), 0) << ft.Dump();
  EXPECT_EQ(Stored(tree), (std::set<std::string>{"RESUME.TXT"}));
  EXPECT_EQ(tree.ReadFile("store/RESUME.TXT"), "a curriculum");
}

}  // namespace
