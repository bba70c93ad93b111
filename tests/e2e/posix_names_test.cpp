// Names as a POSIX user meets them, end to end with the real ft found on
// PATH through the command interpreter: files without an extension, which
// the file picker hands back with a closing dot (C:\WORK\MAKEFILE.), are
// stored byte for byte, and a mask written with '/' lists the folder it
// names.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "temp_tree.h"
#include "terminal.h"

namespace {

using e2e::Key;

constexpr int kNameColumn = 48;  // "Transmit List" inside column 3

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
  ASSERT_TRUE(term.Start(options));
  ASSERT_TRUE(term.WaitFor("│Quit                         │")) << term.Dump();
  ASSERT_TRUE(term.WaitQuiet()) << term.Dump();

  term.Press(Key::kHome);
  term.Press(Key::kEnter);
  ASSERT_TRUE(term.WaitFor("═ C:\\WORK\\*.* ═")) << term.Dump();
  ASSERT_TRUE(term.WaitQuiet()) << term.Dump();
  term.Type("makefile");
  term.Press(Key::kEnter);
  ASSERT_TRUE(term.WaitFor([&] { return term.Text(kNameColumn, 2, 79, 2).starts_with("C:\\WORK\\MAKEFILE. "); },
                           "MAKEFILE. in the list"))
      << term.Dump();
  ASSERT_TRUE(term.WaitQuiet()) << term.Dump();
  term.Type("bashrc");
  term.Press(Key::kEnter);
  ASSERT_TRUE(term.WaitFor([&] { return term.Text(kNameColumn, 3, 79, 3).starts_with("C:\\WORK\\BASHRC~1. "); },
                           "BASHRC~1. in the list"))
      << term.Dump();
  ASSERT_TRUE(term.WaitQuiet()) << term.Dump();
  term.Press(Key::kEsc);
  ASSERT_TRUE(term.WaitFor("│Transmit Files to Portfolio  │")) << term.Dump();
  term.Press(Key::kEnter);
  ASSERT_TRUE(term.WaitFor([&] { return term.Contains("│Quit                         │") &&
                                        !term.Contains("Transmit List"); },
                           "the main menu back"))
      << term.Dump();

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
  ASSERT_TRUE(term.Start(options));
  ASSERT_TRUE(term.WaitFor("│Quit                         │")) << term.Dump();
  ASSERT_TRUE(term.WaitQuiet()) << term.Dump();
  term.Press(Key::kHome);
  term.Press(Key::kEnter);
  ASSERT_TRUE(term.WaitFor("═ C:\\WORK\\*.TXT ═")) << term.Dump();
  ASSERT_TRUE(term.WaitQuiet()) << term.Dump();
  term.Type("a.txt");
  term.Press(Key::kEnter);
  ASSERT_TRUE(term.WaitFor([&] { return term.Text(kNameColumn, 2, 79, 2).starts_with("C:\\WORK\\A.TXT "); },
                           "C:\\WORK\\A.TXT in the list"))
      << term.Dump();
  ASSERT_TRUE(term.WaitQuiet()) << term.Dump();
  term.Press(Key::kEsc);
  ASSERT_TRUE(term.WaitFor("│Transmit Files to Portfolio  │")) << term.Dump();
  term.Press(Key::kEnter);
  ASSERT_TRUE(term.WaitFor([&] { return term.Contains("│Quit                         │") &&
                                        !term.Contains("Transmit List"); },
                           "the main menu back"))
      << term.Dump();
  EXPECT_EQ(tree.ReadFile("store/A.TXT"), "the one in WORK");
  term.Press(Key::kEsc);
  EXPECT_EQ(term.WaitExit(), 0) << term.Dump();
}

}  // namespace
