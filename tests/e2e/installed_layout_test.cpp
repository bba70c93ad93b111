// quorvel as an install lays it out: the program in bin/, its command
// interpreter among the helper programs in libexec/quorvel, nothing beside
// the program. With COMSPEC unset the listing still comes, so the program
// found its interpreter there.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "scenario.h"
#include "temp_tree.h"
#include "terminal.h"

namespace {

using e2e::Key;

TEST(InstalledLayoutTest, TheInterpreterInLibexecRunsTheListingCommand) {
  e2e::TempTree tree;
  namespace fs = std::filesystem;
  tree.AddFolder("prefix/bin");
  tree.AddFolder("prefix/libexec/quorvel");
  fs::copy_file(e2e::QuorvelPath(), tree.Path("prefix/bin/quorvel"));
  fs::copy_file(e2e::BuildDir() + "/quorvel-command", tree.Path("prefix/libexec/quorvel/quorvel-command"));
  tree.AddFolder("pc");
  tree.AddFile("store/NOTES.TXT", "Ring the printer shop.\r\n");

  e2e::Terminal term;
  e2e::StartOptions options;
  options.program = tree.Path("prefix/bin/quorvel");
  options.env = e2e::ScenarioEnv("C=" + tree.Path("pc"), tree.Path("store"));
  options.working_directory = tree.Path("pc");
  ASSERT_TRUE(e2e::StartAtMainMenu(term, options));
  term.Ctrl('x');  // Down to "Receive from Portfolio"
  term.Press(Key::kEnter);
  ASSERT_TRUE(term.WaitFor("╒══Portfolio Files══╕")) << term.Dump();
  EXPECT_TRUE(term.WaitFor("NOTES.TXT")) << term.Dump();
}

}  // namespace
