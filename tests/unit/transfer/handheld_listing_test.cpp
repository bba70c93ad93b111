// Reading the handheld's listing file back, the names it offers, and their sort.

#include "handheld_listing.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "dos.h"
#include "std_output.h"
#include "video.h"
#include "windows.h"
#include "program_state.h"
#include "ft_commands.h"
#include "transfer_tables.h"
#include "temp_folder.h"
#include "unprivileged.h"

using namespace transfer;

namespace {

// Checks how a listing that FT prints is turned into the names in HandheldListing, how failures on
// the way are answered, and how the names are sorted. The fixture maps drive C: to a temporary
// folder, so files written through the host's paths are the ones the code under test opens by bare
// name. Results come back through shared globals, HandheldListing with ListingCount and
// ListingFailure(), so a test must read them before the next listing call resets them. The first
// tests feed hand-written files to the reader, while the last ones run the whole chain with a
// shell script standing in for FT. Screen cells, the window count and the presence of the file on
// disk serve as evidence of side effects.
class ListingFileTest : public ::testing::Test {
 protected:
  // The windows, the screen and the output error are global to the process, so each test starts by
  // clearing what an earlier one may have left.
  void SetUp() override {
    platform::dos::InitDrives("C=" + folder_);
    platform::CloseAllWindows();
    platform::ResetVideo();
    platform::SetStdOutputError(0);
  }
  void TearDown() override { platform::SetStdOutputError(0); }

  // Writes the listing file with the given bytes and reads it back.
  std::vector<std::string> Read(const std::string& bytes) {
    // The unnamed stream is closed at the end of this statement, so the bytes are on disk before
    // the reading starts. Binary mode keeps the line ends exactly as given.
    std::ofstream(folder_ + "/LISTING.TXT", std::ios::binary) << bytes;
    ReadListingFile("LISTING.TXT");
    std::vector<std::string> names;
    // The table counts from 1; entry 0 is not part of the listing.
    for (int i = 1; i <= ListingCount; ++i) names.push_back(HandheldListing[i].Str());
    return names;
  }

  // Must stay declared before folder_, which binds to its root: members are initialized in the
  // order of declaration.
  test_support::TempFolder temp_;
  const std::string& folder_ = temp_.Root();
};

// Exactly the four lines the reader skips, so whatever a test appends begins at the first
// candidate name.
const std::string kHeading = "h1\r\nh2\r\nh3\r\nh4\r\n";

TEST_F(ListingFileTest, FourHeadingLinesAndTheClosingLineAreNoNames) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> names;
  };
  // A line becomes a name only when another follows it. With five lines the fifth is held back,
  // the file ends, and ListingCount stays 0; with six, reading the sixth releases the fifth. After
  // Ctrl-Z nothing is read, so B becomes the closing line and only A is kept. That literal is
  // split after \x1A because C is a hex digit and would otherwise join the escape.
  const Case cases[] = {
      {"six lines give their fifth", kHeading + "NAME.TXT\r\n2 files\r\n", {"NAME.TXT"}},
      {"five lines give none", kHeading + "1 file\r\n", {}},
      {"four lines give none", kHeading, {}},
      {"an empty file gives none", "", {}},
      {"bare LF and CR end lines too", "a\nb\rc\nd\nONE\nTWO\rend", {"ONE", "TWO"}},
      {"Ctrl-Z ends the file", kHeading + "A\r\nB\r\n\x1A" "C\r\nD\r\n", {"A"}},
      {"blanks around a name are kept", kHeading + "  SPACED.TXT \r\nend\r\n", {"  SPACED.TXT "}},
      {"a long line is cut to 79", kHeading + std::string(100, 'L') + "\r\nend\r\n",
       {std::string(79, 'L')}},
      {"command characters are never offered",
       kHeading + "A>B\r\nC<D\r\nE|F\r\nTAB\tX\r\nGOOD.TXT\r\nend\r\n", {"GOOD.TXT"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Read(c.bytes), c.names) << c.what;
  }
}

TEST_F(ListingFileTest, EachLineIsEchoedInTheCurrentWindow) {
  platform::Window w = nullptr;
  ASSERT_TRUE(platform::CreateWindow(w, {.outer = {.left = 1, .top = 1, .right = 40, .bottom = 25},
                                         .framed = true,
                                         .header = "Receiving"}));
  ASSERT_TRUE(platform::ShowWindow(w));
  // The frame leaves columns 2 to 39, 38 cells, so the 45 W's fill one row and put 7 on the next.
  // The heading lines are not echoed, which is why NAME.TXT stands on the first inside row.
  Read(kHeading + "NAME.TXT\r\n" + std::string(45, 'W') + "\r\nend\r\n");
  auto row_text = [](int row) {
    std::string text;
    // Window coordinates count from 1, ReadCell's from 0.
    for (int c = 2; c <= 39; ++c) text += static_cast<char>(platform::ReadCell(row - 1, c - 1).ch);
    return text;
  };
  EXPECT_EQ(row_text(2), "NAME.TXT" + std::string(30, ' '));
  EXPECT_EQ(row_text(3), std::string(38, 'W'));
  EXPECT_EQ(row_text(4), std::string(7, 'W') + std::string(31, ' ')) << "a wide line wraps";
  EXPECT_EQ(row_text(5), "end" + std::string(35, ' '));
  platform::CloseAllWindows();
}

TEST_F(ListingFileTest, MoreThan200NamesKeepTheFirst200AndNothingPastTheTable) {
  std::string bytes = kHeading;
  // Gives F1000 to F1249, all five characters long. The 200 kept end at F1199; the later ones are
  // still read, but the count check stops them and the closing line from being stored at entry
  // 201.
  for (int i = 0; i < 250; ++i) bytes += "F" + std::to_string(1000 + i) + "\r\n";
  bytes += "end\r\n";
  std::vector<std::string> names = Read(bytes);
  ASSERT_EQ(names.size(), 200u);
  EXPECT_EQ(names.front(), "F1000");
  EXPECT_EQ(names.back(), "F1199");
}

TEST_F(ListingFileTest, AMissingFileIsARuntimeError) {
  // The program's end happens in the child process of the death test, so the test run itself goes
  // on.
  EXPECT_EXIT(ReadListingFile("NOFILE.VQK"), ::testing::ExitedWithCode(2), "Runtime error 2 at");
}

TEST_F(ListingFileTest, AFailingEchoIsARuntimeError) {
  platform::SetStdOutputError(101);
  EXPECT_EXIT(Read(kHeading + "A\r\nend\r\n"), ::testing::ExitedWithCode(101), "Runtime error 101");
}

TEST_F(ListingFileTest, BelowTheRuntimeErrorAFailureIsAnsweredAndTheProgramGoesOn) {
  // The folder can be written, so the check for a failed creation passes and the open is the first
  // step to fail.
  ListingFileError missing = ReadAndDeleteListingFile("NOFILE.VQK");
  EXPECT_EQ(missing.error, 2);
  EXPECT_EQ(missing.operation, "open NOFILE.VQK");

  std::ofstream(folder_ + "/LISTING.TXT", std::ios::binary) << kHeading << "A\r\nend\r\n";
  platform::SetStdOutputError(101);
  // The echo of "A" fails after the headings were read. The file is closed, but the failure
  // returns before the deletion, so the same file serves the successful reading below.
  ListingFileError echo = ReadAndDeleteListingFile("LISTING.TXT");
  EXPECT_EQ(echo.error, 101);
  EXPECT_EQ(echo.operation, "write to the standard output");
  EXPECT_EQ(access((folder_ + "/LISTING.TXT").c_str(), F_OK), 0) << "a failed reading deletes nothing";

  platform::SetStdOutputError(0);
  EXPECT_EQ(ReadAndDeleteListingFile("LISTING.TXT").error, 0);
  EXPECT_NE(access((folder_ + "/LISTING.TXT").c_str(), F_OK), 0) << "a whole reading deletes the file";
}

// The listing file is written by the interpreter's redirection. When it
// could not be created there, the reading answers why (5, access denied),
// not the "not found" of the open that follows.
TEST_F(ListingFileTest, AFileThatCouldNotBeCreatedAnswersWhy) {
  std::ofstream(folder_ + "/PLANTED.TXT", std::ios::binary) << kHeading << "A\r\nend\r\n";
  // The link's target is a well-formed listing in the same folder, so following it would succeed.
  // Error 5 and a count of 0 therefore show that the creation check came before the open.
  ASSERT_EQ(symlink("PLANTED.TXT", (folder_ + "/LINK.VQK").c_str()), 0);
  ListingFileError planted = ReadAndDeleteListingFile("LINK.VQK");
  EXPECT_EQ(planted.error, 5);
  EXPECT_EQ(planted.operation, "create LINK.VQK");
  EXPECT_EQ(ListingCount, 0) << "nothing is read through a link planted under the name";

  // A folder that cannot be written, seen by a process that is not root.
  ASSERT_EQ(chmod(folder_.c_str(), 0755), 0);
  ASSERT_EQ(mkdir((folder_ + "/LOCKED").c_str(), 0555), 0);
  // Root ignores the folder's permission bits, so the check runs as another user. The 99 marks a
  // failed change of folder and cannot be taken for the expected 5.
  int error = unprivileged::Run([] {
    if (platform::dos::ChangeDirectory("C:\\LOCKED") != 0) return 99;
    return ReadAndDeleteListingFile("NOFILE.VQK").error;
  });
  if (error == unprivileged::kCannotDrop) GTEST_SKIP() << "root, and no user nobody to switch to";
  EXPECT_EQ(error, 5);
  EXPECT_EQ(ReadAndDeleteListingFile("NOFILE.VQK").error, 2) << "a folder that can be written: not found";
}

TEST(SortListing, OrdersByUnsignedBytesCaseSensitively) {
  // Byte codes give the order: blank 0x20, A 0x41, B 0x42, a 0x61, b 0x62, then 0x81, which would
  // come first if bytes were compared as signed. "A" precedes "A1" because a string that begins
  // another is the smaller.
  const std::vector<std::string> in = {"b", "B", "a", "A1", "\x81" "x", "A", " z"};
  const std::vector<std::string> out = {" z", "A", "A1", "B", "a", "b", "\x81" "x"};
  ListingCount = static_cast<std::int16_t>(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) HandheldListing[i + 1] = in[i];
  SortListing();
  for (std::size_t i = 0; i < out.size(); ++i) EXPECT_EQ(HandheldListing[i + 1].Str(), out[i]);
}

TEST(FtCommands, AreBuiltExactly) {
  EXPECT_EQ(TransmitCommand("C:\\WORK\\A.TXT").Str(), "FT /T C:\\WORK\\A.TXT");
  // The name's own leading blank is kept, hence two blanks after /R.
  EXPECT_EQ(ReceiveCommand(" NAME.TXT").Str(), "FT /R  NAME.TXT");
  EXPECT_EQ(ListingCommand("*.*").Str(), "FT *.* /L > QUORVEL.VQK");
  EXPECT_EQ(ListingCommand("").Str(), "FT  /L > QUORVEL.VQK");
}

TEST_F(ListingFileTest, TheListingRunsThroughTheInterpreterAndTheFileIsDeleted) {
  // A scripted FT that prints a fixed listing with its arguments as names.
  std::string bin = folder_ + "/bin";
  ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
  // Four heading lines, two names and a closing line. Echoing the first argument as a name shows
  // that the mask reached FT unexpanded.
  std::ofstream(bin + "/ft") << "#!/bin/sh\nprintf 'h\\r\\nh\\r\\nh\\r\\nh\\r\\nZED\\r\\nmask=%s\\r\\nend\\r\\n' \"$1\"\n";
  ASSERT_EQ(chmod((bin + "/ft").c_str(), 0755), 0);
  setenv("PATH", (bin + ":/usr/bin:/bin").c_str(), 1);
  setenv("COMSPEC", QUORVEL_BINARY_DIR "/quorvel-command", 1);
  // The listing file is named without a folder, so it lands in the current one, where the check
  // for its deletion looks.
  ASSERT_EQ(chdir(folder_.c_str()), 0);
  platform::dos::InitDrives("C=" + folder_);
  state::DirectoryMask = "*.TXT";

  ReadHandheldListing();
  ASSERT_EQ(ListingCount, 2);
  // ZED stays first after sorting, since Z (0x5A) is below m (0x6D).
  EXPECT_EQ(HandheldListing[1].Str(), "ZED");
  EXPECT_EQ(HandheldListing[2].Str(), "mask=*.TXT");
  EXPECT_NE(access((folder_ + "/QUORVEL.VQK").c_str(), F_OK), 0) << "the listing file is deleted";
  EXPECT_EQ(platform::WindowCount(), 0) << "the window \"Receiving\" is removed";
  unsetenv("COMSPEC");
}

// A failed listing keeps FT's last line as the reason, and what FT said
// stays inside the window "Receiving" (columns 1 to 40), which is gone again.
TEST_F(ListingFileTest, AFailedListingKeepsFtsLastLineAndTheScreenOutsideItsWindow) {
  std::string bin = folder_ + "/bin";
  ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
  // Everything goes to the error output, so the redirected listing file is empty and yields no
  // names. Exit code 3 has no meaning of its own in JudgeFtRun, so the last line becomes the
  // reason; the progress text ended by a bare carriage return is not part of it.
  std::ofstream(bin + "/ft") << "#!/bin/sh\nprintf 'Waiting\\r' >&2\n"
                             << "echo 'handheld not responding: no clock edge within 5 s, a long line that wraps' >&2\n"
                             << "exit 3\n";
  ASSERT_EQ(chmod((bin + "/ft").c_str(), 0755), 0);
  setenv("PATH", (bin + ":/usr/bin:/bin").c_str(), 1);
  setenv("COMSPEC", QUORVEL_BINARY_DIR "/quorvel-command", 1);
  ASSERT_EQ(chdir(folder_.c_str()), 0);
  platform::dos::InitDrives("C=" + folder_);

  ReadHandheldListing();
  EXPECT_EQ(ListingCount, 0);
  // The reason is 73 characters, wider than the window's 38 columns, and must come back as one
  // line without the breaks of the screen.
  EXPECT_EQ(ListingFailure(), "handheld not responding: no clock edge within 5 s, a long line that wraps");
  for (int row = 0; row < platform::kScreenRows; ++row) {
    for (int column = 0; column < platform::kScreenColumns; ++column) {
      ASSERT_EQ(platform::ReadCell(row, column).ch, ' ') << "row " << row << ", column " << column;
    }
  }
  EXPECT_NE(access((folder_ + "/QUORVEL.VQK").c_str(), F_OK), 0) << "the listing file is deleted";
  unsetenv("COMSPEC");
}

// Where the listing file cannot be made, FT does not run and the reason
// names what is in the way: here a folder of the listing file's name.
TEST_F(ListingFileTest, AListingFileThatCannotBeMadeRunsNothingAndSaysSo) {
  // A folder under the listing file's name blocks its creation although WORK itself can be
  // written. The search finds that entry, so the message names the full path and not just the
  // folder.
  ASSERT_EQ(mkdir((folder_ + "/WORK").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((folder_ + "/WORK/QUORVEL.VQK").c_str(), 0755), 0);
  ASSERT_EQ(platform::dos::ChangeDirectory("C:\\WORK"), 0);
  setenv("COMSPEC", "/nonexistent/interpreter", 1);  // a run would fail otherwise
  ReadHandheldListing();
  EXPECT_EQ(ListingCount, 0);
  EXPECT_EQ(ListingFailure(), "C:\\WORK\\QUORVEL.VQK cannot be written: start quorvel in a folder you may write (cd ~ && quorvel)");
  // The refusal returns before the window "Receiving" is created.
  EXPECT_EQ(platform::WindowCount(), 0);
  unsetenv("COMSPEC");
}

}  // namespace
