// Names as a POSIX user meets them, end to end with the real ft found on
// PATH through the command interpreter: files without an extension, which
// the file picker hands back with a closing dot (C:\WORK\MAKEFILE.), are
// stored byte for byte, and a mask written with '/' lists the folder it
// names.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "scenario.h"
#include "temp_tree.h"
#include "terminal.h"

namespace {

using e2e::Key;

TEST(PosixNamesTest, APickedFileWithoutExtensionIsStoredByteForByte) {
  std::string bytes;
  for (int round = 0; round < 40; ++round) {
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  }
  e2e::TempTree tree;
  tree.AddFile("pc/work/Makefile", bytes);
  tree.AddFile("pc/work/.bashrc", "alias ll='ls -l'\r\n");  // shown as BASHRC~1
  tree.AddFile("pc/work/notes.txt", "notes");
  tree.AddFolder("store");

  e2e::Terminal term;
  e2e::StartOptions options;
  options.env = e2e::ScenarioEnv("C=" + tree.Path("pc"), tree.Path("store"));
  options.working_directory = tree.Path("pc/work");
  ASSERT_TRUE(e2e::StartAtMainMenu(term, options));
  ASSERT_TRUE(e2e::TransmitPicked(term, "C:\\WORK\\*.*",
                                  {{"makefile", "C:\\WORK\\MAKEFILE."}, {"bashrc", "C:\\WORK\\BASHRC~1."}}));
  ASSERT_TRUE(e2e::BackAtMainMenu(term, "Transmit List"));

  std::set<std::string> stored;
  for (const auto& entry : std::filesystem::directory_iterator(tree.Path("store"))) {
    stored.insert(entry.path().filename().string());
  }
  EXPECT_EQ(stored, (std::set<std::string>{"MAKEFILE", "BASHRC~1"}));
  EXPECT_EQ(tree.ReadFile("store/MAKEFILE"), bytes);
  EXPECT_EQ(tree.ReadFile("store/BASHRC~1"), "alias ll='ls -l'\r\n");
  term.Press(Key::kEsc);
  EXPECT_EQ(term.WaitExit(), 0) << term.Dump();
}

TEST(PosixNamesTest, AnArgumentMaskWithSlashesListsTheFolderItNames) {
  e2e::TempTree tree;
  tree.AddFile("pc/work/a.txt", "the one in WORK");
  tree.AddFile("pc/a.txt", "the one in the root");
  tree.AddFolder("store");

  e2e::Terminal term;
  e2e::StartOptions options;
  options.env = e2e::ScenarioEnv("C=" + tree.Path("pc"), tree.Path("store"));
  options.working_directory = tree.Path("pc");
  options.args = {"C:/WORK/*.TXT"};
  ASSERT_TRUE(e2e::StartAtMainMenu(term, options));
  ASSERT_TRUE(e2e::TransmitPicked(term, "C:\\WORK\\*.TXT", {{"a.txt", "C:\\WORK\\A.TXT"}}));
  ASSERT_TRUE(e2e::BackAtMainMenu(term, "Transmit List"));
  EXPECT_EQ(tree.ReadFile("store/A.TXT"), "the one in WORK");
  term.Press(Key::kEsc);
  EXPECT_EQ(term.WaitExit(), 0) << term.Dump();
}

}  // namespace
