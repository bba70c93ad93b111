// Text files through the real program: with FT_TEXT=on in quorvel's
// environment, FT gets it as it is, and a note written on the handheld
// (code page 437, CR LF, a Ctrl-Z at the end) lands on the PC as UTF-8
// with LF.

#include <gtest/gtest.h>

#include <string>

#include "scenario.h"
#include "temp_tree.h"
#include "terminal.h"

namespace {

using e2e::Key;

class TextFilesTest : public ::testing::Test {
 protected:
  TextFilesTest() {
    tree_.AddFolder("pc/DOCS");
    tree_.AddFolder("store");
  }

  void Start(const std::string& ft_text) {
    e2e::StartOptions options;
    options.env = e2e::ScenarioEnv("C=" + tree_.Path("pc"), tree_.Path("store"));
    options.env.push_back({"FT_TEXT", ft_text});
    options.env.push_back({"FT_TEXT_TYPES", {}});
    options.working_directory = tree_.Path("pc/DOCS");
    ASSERT_TRUE(e2e::StartAtMainMenu(term_, options));
  }

  void Quit() {
    term_.Press(Key::kEsc);
    EXPECT_EQ(term_.WaitExit(), 0) << term_.Dump();
  }

  e2e::TempTree tree_;
  e2e::Terminal term_;
};

TEST_F(TextFilesTest, ANoteFetchedWithFtTextOnReadsAsUtf8WithLf) {
  tree_.AddFile("store/NOTE.TXT",
                "Caf\x82 menu\r\n"
                "\xDA\xC4\xC4\xBF\r\n"
                "\xB3\x82t\x82\xB3\r\n"
                "\xC0\xC4\xC4\xD9\r\n"
                "\x1A");
  ASSERT_NO_FATAL_FAILURE(Start("on"));
  ASSERT_TRUE(e2e::ReceiveFirst(term_, 1));
  ASSERT_TRUE(e2e::BackAtMainMenu(term_, "Receive List"));
  EXPECT_EQ(tree_.ReadFile("pc/DOCS/NOTE.TXT"),
            "Café menu\n"
            "┌──┐\n"
            "│été│\n"
            "└──┘\n");
  Quit();
}

}  // namespace
