// ft -h and ft -V: the help and the version when alone, as --help and
// --version are; with more arguments a mask like any other, so that the
// listing command quorvel may run (FT -h /L) keeps its meaning.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ft_child.h"
#include "temp_folder.h"

namespace {

class ShortOptions : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.AddFolder("store");
    folder_.AddFile("store/-H", "a handheld file named -H");
    folder_.AddFile("store/-V.TXT", "and one named -V.TXT");
    folder_.AddFile("store/NOTES.TXT", "notes");
    folder_.AddFolder("work");
  }
  ft_child::Outcome Ft(const std::vector<std::string>& args) {
    return ft_child::Run(args, folder_.Path("work"), {{"FT_STORE", folder_.Path("store")}});
  }
  test_support::TempFolder folder_;
};

TEST_F(ShortOptions, AloneTheyAreHelpAndVersion) {
  const ft_child::Outcome help = Ft({"--help"});
  const ft_child::Outcome version = Ft({"--version"});
  ASSERT_EQ(help.exit_code, 0) << help.err;
  ASSERT_EQ(version.exit_code, 0) << version.err;
  const struct {
    const char* option;
    const ft_child::Outcome& long_form;
  } cases[] = {{"-h", help}, {"-V", version}};
  for (const auto& c : cases) {
    const ft_child::Outcome got = Ft({c.option});
    EXPECT_EQ(got.exit_code, 0) << c.option << ": " << got.err;
    EXPECT_EQ(got.out, c.long_form.out) << c.option;
    EXPECT_EQ(got.err, "") << c.option;
  }
  EXPECT_EQ(version.out, "ft 1.1 (Quorvel)\n");
}

TEST_F(ShortOptions, WithAMaskOrAnotherArgumentTheyAreNames) {
  const std::string usage =
      "Usage: FT /T pcfile [name] | FT /R name | FT [mask] /L | ft --serve unix:PATH | ft --probe [PORT] | ft --help";
  const struct {
    std::vector<std::string> args;
    int exit_code;
    std::string in_out;  // a line the standard output holds, when it succeeds
    std::string err;     // the whole standard error
  } cases[] = {
      {{"-h", "/L"}, 0, "-H", ""},
      {{"/L", "-h"}, 0, "-H", ""},
      {{"-V*.*", "/L"}, 0, "-V.TXT", ""},
      {{"-V", "/L"}, 0, "Files matching C:\\-V", ""},
      {{"-h", "-V"}, 2, "", usage + "\r\n"},
      {{"-H"}, 2, "", usage + "\r\n"},  // the case matters: -H is no option
      {{"-v"}, 2, "", usage + "\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const ft_child::Outcome got = Ft(c.args);
    EXPECT_EQ(got.exit_code, c.exit_code) << got.err;
    EXPECT_EQ(got.err, c.err);
    if (!c.in_out.empty()) {
      EXPECT_NE(got.out.find(c.in_out), std::string::npos) << got.out;
      EXPECT_EQ(got.out.find("Usage:"), std::string::npos) << got.out;
    }
  }
}

}  // namespace
