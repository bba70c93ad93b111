// The README that ft's messages name: found from the program's own folder
// in the documentation folder of the prefix it was installed under.

#include "readme_path.h"

#include <gtest/gtest.h>

#include <string>

#include "temp_folder.h"

namespace {

TEST(ReadmePath, FoundFromTheProgramsFolderOrSaidInWords) {
  const struct {
    const char* what;
    const char* readme;  // made under the prefix; nullptr: none
    bool as_folder;
    const char* found;  // under the prefix; nullptr: "the README"
  } cases[] = {
      {"plain", "share/doc/quorvel/README.md", false, "share/doc/quorvel/README.md"},
      {"compressed", "share/doc/quorvel/README.md.gz", false, "share/doc/quorvel/README.md.gz"},
      {"none installed", nullptr, false, nullptr},
      {"a folder of that name is no README", "share/doc/quorvel/README.md", true, nullptr},
      {"another package's folder does not count", "share/doc/other/README.md", false, nullptr},
  };
  for (const auto& c : cases) {
    test_support::TempFolder prefix;
    const std::string program = prefix.AddFile("bin/ft", "");
    if (c.readme != nullptr && c.as_folder) prefix.AddFolder(c.readme);
    if (c.readme != nullptr && !c.as_folder) prefix.AddFile(c.readme, "# Quorvel\n");
    const std::string wanted = c.found == nullptr ? "the README" : prefix.Path(c.found);
    EXPECT_EQ(handheld::ReadmeFor(program, "../share/doc/quorvel"), wanted) << c.what;
  }
}

TEST(ReadmePath, BothPresentThePlainOneIsNamed) {
  test_support::TempFolder prefix;
  const std::string program = prefix.AddFile("local/bin/ft", "");
  prefix.AddFile("local/share/doc/quorvel/README.md", "");
  prefix.AddFile("local/share/doc/quorvel/README.md.gz", "");
  EXPECT_EQ(handheld::ReadmeFor(program, "../share/doc/quorvel"), prefix.Path("local/share/doc/quorvel/README.md"));
  EXPECT_EQ(handheld::ReadmeFor("ft", "../share/doc/quorvel"), "the README") << "a program found by no path";
}

// The build folder, where the tests' ft lives, has no documentation folder.
TEST(ReadmePath, ThisProgramInABuildFolderSaysTheReadme) { EXPECT_EQ(handheld::Readme(), "the README"); }

}  // namespace
