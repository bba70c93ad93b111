// Open, close, delete and the text-file reader over real host files.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "dos.h"
#include "dos_temp_folder.h"

namespace dos = platform::dos;

namespace {

class DosFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    root_.AddFile("data.txt", "abc");
    root_.AddFolder("Sub");
    chmod(root_.AddFile("locked.txt").c_str(), 0444);
    dos::SetCriticalErrorHook(FailingCriticalErrorHook);
    dos::InitDrives("C=" + root_.Root() + ";A=");
  }
  void TearDown() override { dos::SetCriticalErrorHook(nullptr); }

  // The lines of a file with the given content, read up to the end.
  std::vector<std::string> Lines(const std::string& content, std::size_t max_length = 79) {
    root_.AddFile("lines.txt", content);
    dos::TextFile file;
    EXPECT_EQ(dos::TextOpen(file, "LINES.TXT"), 0);
    std::vector<std::string> lines;
    while (!dos::TextEof(file) && lines.size() < 100) {
      std::string line;
      EXPECT_EQ(dos::TextReadLine(file, line, max_length), 0);
      lines.push_back(line);
    }
    EXPECT_EQ(dos::TextClose(file), 0);
    return lines;
  }

  TempFolder root_;
};

TEST_F(DosFiles, OpenAnswersDosErrors) {
  struct Case {
    const char* name;
    int mode;
    int error;
  } cases[] = {
      {"DATA.TXT", dos::kOpenRead, 0},
      {"data.txt", dos::kOpenReadWrite, 0},
      {"C:\\DATA.TXT", dos::kOpenWrite, 0},
      {"MISSING.TXT", dos::kOpenRead, 2},
      {"NOPE\\DATA.TXT", dos::kOpenRead, 3},
      {"SUB", dos::kOpenRead, 5},  // a directory
      {"SUB", dos::kOpenReadWrite, 5},
      {"C:\\", dos::kOpenRead, 5},
      {"LOCKED.TXT", dos::kOpenRead, 0},
      {"LOCKED.TXT", dos::kOpenWrite, 5},  // read-only even for the superuser
      {"LOCKED.TXT", dos::kOpenReadWrite, 5},
      {"*.TXT", dos::kOpenRead, 2},
      {"DATA.TXT", 3, 12},
      {"Q:\\DATA.TXT", dos::kOpenRead, 3},
      {"A:\\DATA.TXT", dos::kOpenRead, 152},
  };
  for (const Case& c : cases) {
    int handle = -1;
    EXPECT_EQ(dos::OpenFile(c.name, c.mode, handle), c.error) << c.name << " mode " << c.mode;
    if (c.error == 0) {
      EXPECT_GE(handle, 0);
      EXPECT_EQ(dos::CloseFile(handle), 0);
      EXPECT_EQ(dos::CloseFile(handle), 6) << "closed twice";
    }
  }
  EXPECT_EQ(dos::CloseFile(-1), 6);
}

// A name with a closing dot is the name without it in every service, as in
// DOS (the file picker hands back a file without extension so); '/' and '\'
// both separate directories.
TEST_F(DosFiles, NamesWithAClosingDotAndSlashes) {
  root_.AddFile("readme", "no extension");
  root_.AddFile(".bashrc", "a dotfile");  // BASHRC~1
  root_.AddFile("a.b", "one dot");
  root_.AddFolder("Sub/deep");
  root_.AddFile("Sub/deep/notes.txt", "deep down");
  struct Case {
    const char* name;
    const char* host;  // what it resolves to, below the drive's folder
    const char* found;  // what a search for it finds
  } cases[] = {
      {"README.", "readme", "README"},
      {"c:\\readme.", "readme", "README"},
      {"BASHRC~1.", ".bashrc", "BASHRC~1"},
      {"A.B.", "a.b", "A.B"},
      {"SUB.\\DEEP.\\NOTES.TXT", "Sub/deep/notes.txt", "NOTES.TXT"},
      {"C:/SUB/DEEP/NOTES.TXT", "Sub/deep/notes.txt", "NOTES.TXT"},
      {"C:\\SUB/DEEP\\NOTES.TXT", "Sub/deep/notes.txt", "NOTES.TXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string host;
    ASSERT_EQ(dos::ResolvePath(c.name, host), 0);
    EXPECT_EQ(host, root_.Path(c.host));
    int handle = -1;
    ASSERT_EQ(dos::OpenFile(c.name, dos::kOpenReadWrite, handle), 0);
    dos::CloseFile(handle);
    dos::SearchRecord record;
    ASSERT_EQ(dos::FindFirst(c.name, 0x27, record), 0);
    EXPECT_EQ(record.name, c.found);
  }
  // A new name with its closing dot creates the name without it.
  std::string host;
  ASSERT_EQ(dos::ResolvePath("NEW.", host), 0);
  EXPECT_EQ(host, root_.Path("NEW"));
  // Into a directory named with its dot, and back out.
  ASSERT_EQ(dos::ChangeDirectory("SUB.\\DEEP."), 0);
  std::string current;
  ASSERT_EQ(dos::GetCurrentDirectory(0, current), 0);
  EXPECT_EQ(current, "SUB\\DEEP");
  ASSERT_EQ(dos::ChangeDirectory("C:/"), 0);
  // "." and ".." keep their dots; a name with two closing dots is no name.
  int handle = -1;
  EXPECT_EQ(dos::OpenFile("README..", dos::kOpenRead, handle), 2);
  EXPECT_EQ(dos::ResolvePath("SUB\\..", host), 0);
  EXPECT_EQ(host, root_.Root());
}

TEST_F(DosFiles, OpenedForWritingWritesTheHostFile) {
  int handle = -1;
  ASSERT_EQ(dos::OpenFile("DATA.TXT", dos::kOpenReadWrite, handle), 0);
  ASSERT_EQ(write(handle, "XY", 2), 2);
  ASSERT_EQ(dos::CloseFile(handle), 0);
  dos::TextFile file;
  ASSERT_EQ(dos::TextOpen(file, "DATA.TXT"), 0);
  std::string line;
  EXPECT_EQ(dos::TextReadLine(file, line, 79), 0);
  EXPECT_EQ(line, "XYc");
  EXPECT_EQ(dos::TextClose(file), 0);
}

TEST_F(DosFiles, DeleteFile) {
  root_.AddFile("gone.txt");
  EXPECT_EQ(dos::DeleteFile("GONE.TXT"), 0);
  EXPECT_NE(access(root_.Path("gone.txt").c_str(), F_OK), 0);
  EXPECT_EQ(dos::DeleteFile("GONE.TXT"), 2);
  EXPECT_EQ(dos::DeleteFile("SUB"), 5);
  EXPECT_EQ(dos::DeleteFile("LOCKED.TXT"), 5);
  EXPECT_EQ(access(root_.Path("locked.txt").c_str(), F_OK), 0);
  EXPECT_EQ(dos::DeleteFile("NOPE\\X.TXT"), 3);
  EXPECT_EQ(dos::DeleteFile("*.TXT"), 2);
  EXPECT_EQ(dos::DeleteFile("A:\\X.TXT"), 152);
}

TEST_F(DosFiles, TextLines) {
  struct Case {
    std::string content;
    std::vector<std::string> lines;
  } cases[] = {
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\ntwo\rthree\r\nfour", {"one", "two", "three", "four"}},
      {"\r\n\r\n", {"", ""}},
      {"\n\r", {"", ""}},  // LF, then a bare CR: two empty lines
      {"a\x1A" "after", {"a"}},  // Ctrl-Z ends the file
      {"a\r\n\x1A\r\nb", {"a"}},
      {"", {}},
      {"\x1A", {}},
      {"no end", {"no end"}},
      {"tab\there", {"tab\there"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Lines(c.content), c.lines) << c.content;
}

TEST_F(DosFiles, LongLinesAreCutAndTheirRestSkipped) {
  EXPECT_EQ(Lines("abcdefgh\r\nxy\r\n", 3), (std::vector<std::string>{"abc", "xy"}));
  // A CR LF that falls across the reader's buffer still ends one line only.
  std::string long_line(4095, 'x');
  EXPECT_EQ(Lines(long_line + "\r\nz", 5000), (std::vector<std::string>{long_line, "z"}));
  EXPECT_EQ(Lines(std::string(10000, 'y') + "\nz", 79),
            (std::vector<std::string>{std::string(79, 'y'), "z"}));
}

TEST_F(DosFiles, ReadingPastTheEndAndClosedFiles) {
  root_.AddFile("one.txt", "only");
  dos::TextFile file;
  ASSERT_EQ(dos::TextOpen(file, "ONE.TXT"), 0);
  std::string line;
  EXPECT_EQ(dos::TextReadLine(file, line, 79), 0);
  EXPECT_TRUE(dos::TextEof(file));
  EXPECT_EQ(dos::TextReadLine(file, line, 79), 0);
  EXPECT_EQ(line, "");
  EXPECT_EQ(dos::TextClose(file), 0);
  EXPECT_EQ(dos::TextClose(file), 6);
  EXPECT_EQ(dos::TextReadLine(file, line, 79), 6);
  EXPECT_EQ(dos::TextOpen(file, "MISSING.TXT"), 2);
  EXPECT_EQ(dos::TextOpen(file, "SUB"), 5);
}

}  // namespace
