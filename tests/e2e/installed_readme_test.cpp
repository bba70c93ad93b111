// The README where an install puts it, and ft's messages naming it there:
// cmake --install into a temporary prefix, then the installed ft given an
// adapter board that never answers (a pseudo-terminal nobody reads). A
// plain install holds README.md; the package holds README.md.gz instead.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ft_child.h"
#include "temp_tree.h"
#include "terminal.h"

namespace {

TEST(InstalledReadmeTest, TheInstalledFtNamesTheReadmeBesideIt) {
  e2e::TempTree tree;
  std::string command = std::string("'") + QUORVEL_CMAKE_COMMAND + "' --install '" + e2e::BuildDir() +
                        "' --prefix '" + tree.Path("prefix") + "' > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::string doc = tree.Path("prefix/share/doc/quorvel/");
  ASSERT_TRUE(tree.Exists("prefix/share/doc/quorvel/README.md")) << "a plain install keeps the README as it stands";
  ASSERT_FALSE(tree.Exists("prefix/share/doc/quorvel/README.md.gz"));

  const int board = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(board, 0);
  ASSERT_EQ(grantpt(board), 0);
  ASSERT_EQ(unlockpt(board), 0);
  const std::string port = ptsname(board);
  tree.AddFolder("work");
  ft_child::Program() = tree.Path("prefix/bin/ft");
  for (const char* layout : {"README.md", "README.md.gz"}) {
    if (std::string(layout) == "README.md.gz") std::filesystem::rename(doc + "README.md", doc + "README.md.gz");
    const ft_child::Outcome got = ft_child::Run({"/L"}, tree.Path("work"), {{"FT_PORT", "serial:" + port}});
    EXPECT_EQ(got.exit_code, 10) << layout << ": " << got.err;
    EXPECT_NE(got.err.find("does not answer: is it plugged in and flashed with the adapter firmware 1.2 (see " + doc +
                           layout + ", Using the USB adapter)?"),
              std::string::npos)
        << layout << ": " << got.err;
  }
  ft_child::Program() = QUORVEL_BINARY_DIR "/ft";
  close(board);
}

}  // namespace
