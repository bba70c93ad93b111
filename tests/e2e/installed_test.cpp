// An installed copy, as a user who installed it into a prefix of their own
// runs it: cmake --install into a temporary prefix, and quorvel started from
// there with a PATH of the test's own: one empty folder, so that no ft the
// machine has installed (a package's /usr/bin/ft) is found before or
// instead of the prefix's. It finds the ft installed beside it, lists the
// simulated handheld's files and fetches one; with no ft anywhere, the
// listing says so.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "scenario.h"
#include "temp_tree.h"
#include "terminal.h"

namespace {

using e2e::Key;

class InstalledTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree_.AddFolder("pc/DOCS");
    tree_.AddFolder("path");
    tree_.AddFile("store/NOTES.TXT", "notes from the handheld");
    std::string command = std::string("'") + QUORVEL_CMAKE_COMMAND + "' --install '" + e2e::BuildDir() +
                          "' --prefix '" + tree_.Path("prefix") + "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    ASSERT_TRUE(tree_.Exists("prefix/bin/ft"));
  }

  // Starts the installed quorvel in C:\DOCS and opens "Receive from Portfolio".
  void OpenReceive() {
    e2e::StartOptions options;
    options.program = tree_.Path("prefix/bin/quorvel");
    options.env = e2e::ScenarioEnv("C=" + tree_.Path("pc"), tree_.Path("store"));
    options.env.push_back({"PATH", tree_.Path("path")});
    options.working_directory = tree_.Path("pc/DOCS");
    ASSERT_TRUE(e2e::StartAtMainMenu(term_, options));
    term_.Ctrl('x');
    term_.Press(Key::kEnter);
  }

  void WaitForMainMenu() { ASSERT_TRUE(e2e::BackAtMainMenu(term_, "Receive List")); }

  e2e::TempTree tree_;
  e2e::Terminal term_;
};

TEST_F(InstalledTest, FindsTheFtBesideItselfOffAThePathListsAndFetches) {
  ASSERT_NO_FATAL_FAILURE(OpenReceive());
  ASSERT_TRUE(term_.WaitFor("│NOTES.TXT          │")) << term_.Dump();
  ASSERT_TRUE(term_.WaitQuiet()) << term_.Dump();
  term_.Press(Key::kEnter);
  term_.Press(Key::kEsc);
  ASSERT_TRUE(term_.WaitFor("═══File Reception═══")) << term_.Dump();
  ASSERT_TRUE(term_.WaitQuiet()) << term_.Dump();
  term_.Press(Key::kHome);
  term_.Press(Key::kEnter);
  ASSERT_NO_FATAL_FAILURE(WaitForMainMenu());
  EXPECT_FALSE(term_.Contains("Not transferred")) << term_.Dump();
  EXPECT_EQ(tree_.ReadFile("pc/DOCS/NOTES.TXT"), "notes from the handheld");
  term_.Press(Key::kEsc);
  EXPECT_EQ(term_.WaitExit(), 0) << term_.Dump();
}

// The note below the main menu says where the ft found beside quorvel
// leads, or where to put one when there is none.
TEST_F(InstalledTest, TheMenuNoteNamesTheHandheldOrWhereToPutFt) {
  for (bool with_ft : {true, false}) {
    if (!with_ft) std::filesystem::remove(tree_.Path("prefix/bin/ft"));
    e2e::Terminal term;
    e2e::StartOptions options;
    options.program = tree_.Path("prefix/bin/quorvel");
    options.env = e2e::ScenarioEnv("C=" + tree_.Path("pc"), tree_.Path("store"));
    options.env.push_back({"PATH", tree_.Path("path")});
    options.env.push_back({"FT_PORT", "/dev/ttyUSB98"});
    options.working_directory = tree_.Path("pc/DOCS");
    ASSERT_TRUE(e2e::StartAtMainMenu(term, options));
    std::string note = with_ft ? "Handheld: the adapter board on /dev/ttyUSB98"
                               : "Handheld: FT not found: put ft on PATH or beside quorvel";
    EXPECT_EQ(term.Text(1, 25, 80, 25), note + std::string(80 - note.size(), ' ')) << term.Dump();
    term.Press(Key::kEsc);
    EXPECT_EQ(term.WaitExit(), 0) << term.Dump();
  }
}

// Nothing answers to FT: neither PATH nor quorvel's own folder has one.
TEST_F(InstalledTest, WithoutAnyFtTheListingSaysWhereToPutIt) {
  std::filesystem::remove(tree_.Path("prefix/bin/ft"));
  ASSERT_NO_FATAL_FAILURE(OpenReceive());
  ASSERT_TRUE(term_.WaitFor("Press any key")) << term_.Dump();
  ASSERT_TRUE(term_.WaitQuiet()) << term_.Dump();
  EXPECT_EQ(term_.Text(46, 2, 79, 4),
            "No listing from the Portfolio: FT \n"
            "not found: put ft on PATH or      \n"
            "beside quorvel                    ")
      << term_.Dump();
  term_.Type("x");
  ASSERT_NO_FATAL_FAILURE(WaitForMainMenu());
  EXPECT_FALSE(tree_.Exists("pc/DOCS/QUORVEL.VQK")) << "the listing file is gone";
  term_.Press(Key::kEsc);
  EXPECT_EQ(term_.WaitExit(), 0) << term_.Dump();
}

}  // namespace
