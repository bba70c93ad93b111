// The three commands and the command line against the simulated handheld,
// run as the built ft: what is sent, fetched and listed, the names either
// side takes, the overwrite question and each refusal's code.

#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ft_child.h"
#include "ft_run_fixture.h"
#include "host_files.h"

namespace {

using namespace ft_run_test;

TEST_F(HandheldTest, TransmitCopiesThePcFileIntoTheStoreUnderItsDosName) {
  WriteFile(work_ / "readme.txt", "hello handheld\n");
  WriteFile(work_ / "Notes.Doc", "notes");
  // The full name as the file picker gives it, and a relative one with the option in lower case.
  FtRun full = Run({"/T", "C:\\WORK\\README.TXT"});
  EXPECT_EQ(full.exit_code, 0) << full.err;
  FtRun relative = Run({"/t", "notes.doc"});
  EXPECT_EQ(relative.exit_code, 0) << relative.err;

  EXPECT_EQ(Names(store_), (std::set<std::string>{"README.TXT", "NOTES.DOC"}));
  EXPECT_EQ(ReadAll(store_ / "README.TXT"), "hello handheld\n");
  // Into a file, no progress: the final line only.
  EXPECT_EQ(full.out, "README.TXT sent to the simulated handheld (15 bytes)\r\n");
}

TEST_F(HandheldTest, ReceiveCopiesAStoredFileIntoTheCurrentDirectory) {
  WriteFile(store_ / "REPORT.TXT", std::string(100000, 'r'));
  FtRun run = Run({"/r", "report.txt"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(Names(work_), std::set<std::string>{"REPORT.TXT"});
  EXPECT_EQ(ReadAll(work_ / "REPORT.TXT"), std::string(100000, 'r'));
  EXPECT_EQ(run.out, "REPORT.TXT received from the simulated handheld (100000 bytes)\r\n");
}

// Without a terminal to ask on, an existing file is replaced only with
// FT_OVERWRITE=1, on either side; a PC file that already holds the fetched
// bytes is no question.
TEST_F(HandheldTest, ExistingFilesAreReplacedOnlyWhenAllowed) {
  struct Case {
    std::vector<std::string> args;
    fs::path target;
    const char* overwrite;
    int exit_code;
    std::string content;
  };
  const Case cases[] = {
      {{"/R", "DATA.TXT"}, work_ / "data.txt", nullptr, 8, "old on the PC"},
      {{"/R", "DATA.TXT"}, work_ / "data.txt", "1", 0, "new on the handheld"},
      {{"/T", "NOTE.TXT"}, store_ / "NOTE.TXT", nullptr, 8, "old on the handheld"},
      {{"/T", "NOTE.TXT"}, store_ / "NOTE.TXT", "0", 8, "old on the handheld"},
      {{"/T", "NOTE.TXT"}, store_ / "NOTE.TXT", "1", 0, "new on the PC"},
      {{"/R", "SAME.TXT"}, work_ / "SAME.TXT", nullptr, 0, "the same bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1] + " FT_OVERWRITE=" + (c.overwrite ? c.overwrite : "unset"));
    WriteFile(store_ / "DATA.TXT", "new on the handheld");
    WriteFile(work_ / "data.txt", "old on the PC");
    WriteFile(work_ / "note.txt", "new on the PC");
    WriteFile(store_ / "NOTE.TXT", "old on the handheld");
    WriteFile(store_ / "SAME.TXT", "the same bytes");
    WriteFile(work_ / "SAME.TXT", "the same bytes");
    Env env;
    if (c.overwrite) env.push_back({"FT_OVERWRITE", c.overwrite});
    FtRun run = Run(c.args, env);
    EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
    if (c.exit_code == 8) {
      EXPECT_NE(run.err.find("exists: not overwritten"), std::string::npos) << run.err;
    }
    EXPECT_EQ(ReadAll(c.target), c.content);
    EXPECT_EQ(Names(work_), (std::set<std::string>{"data.txt", "note.txt", "SAME.TXT"}));
    EXPECT_EQ(Names(store_), (std::set<std::string>{"DATA.TXT", "NOTE.TXT", "SAME.TXT"}));
  }
}

TEST_F(HandheldTest, ListingHasFourHeadingLinesNamesAndAClosingLine) {
  WriteFile(store_ / "B.TXT", "b");
  WriteFile(store_ / "a.doc", "a");
  WriteFile(store_ / "c.txt", "c");
  WriteFile(store_ / "NOEXT", "n");
  WriteFile(store_ / ".ft-Ab12Cd", "a temporary file of a copy under way");
  WriteFile(store_ / "SUB.TXT" / "d.doc", "in a folder");

  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {{"*.TXT", "/L"}, {"B.TXT", "C.TXT"}},
      {{"*.*", "/l"}, {"A.DOC", "B.TXT", "C.TXT", "NOEXT"}},
      {{"/L"}, {"A.DOC", "B.TXT", "C.TXT", "NOEXT"}},
      {{"C:\\SUB.TXT\\?.DOC", "/L"}, {"C:\\SUB.TXT\\D.DOC"}},
      {{"sub.txt\\*.*", "/L"}, {"SUB.TXT\\D.DOC"}},
      {{"*.", "/L"}, {"NOEXT"}},
      {{"*.XYZ", "/L"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    FtRun run = Run(c.args);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    ASSERT_TRUE(run.out.ends_with("\r\n"));
    std::vector<std::string> lines = SplitCrLf(run.out);
    for (const std::string& line : lines) EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
    ASSERT_EQ(lines.size(), 4 + c.names.size() + 1) << run.out;
    EXPECT_EQ(lines[0], "Portfolio files on the simulated handheld") << "so a forgotten FT_PORT shows";
    std::vector<std::string> names(lines.begin() + 4, lines.end() - 1);
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(lines.back(), std::to_string(c.names.size()) + " file(s)");
  }
}

// A stored file with a long name is listed under its alias, and that alias fetches it.
TEST_F(HandheldTest, LongNamedFileIsListedAndReceivedUnderItsAlias) {
  WriteFile(store_ / "My Long Document.txt", "long");
  FtRun listing = Run({"/L"});
  ASSERT_EQ(listing.exit_code, 0) << listing.err;
  std::vector<std::string> lines = SplitCrLf(listing.out);
  ASSERT_EQ(lines.size(), 6u) << listing.out;
  EXPECT_EQ(lines[4], "MYLONG~1.TXT");

  FtRun receive = Run({"/R", lines[4]});
  EXPECT_EQ(receive.exit_code, 0) << receive.err;
  EXPECT_EQ(ReadAll(work_ / "MYLONG~1.TXT"), "long");
}

TEST_F(HandheldTest, MissingStoreIsAHandheldThatDoesNotRespond) {
  WriteFile(work_ / "README.TXT", "x");
  const std::vector<std::string> commands[] = {{"/T", "README.TXT"}, {"/R", "README.TXT"}, {"/L"}};
  for (const auto& args : commands) {
    SCOPED_TRACE(args[0]);
    FtRun run = Run(args, root_ / "no store");
    EXPECT_NE(run.exit_code, 0);
    EXPECT_EQ(run.exit_code, 3);
    EXPECT_NE(run.err.find("handheld not responding"), std::string::npos) << run.err;
    // The simulated handheld has no cable to probe.
    EXPECT_EQ(run.err.find("ft --probe"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(Names(work_), std::set<std::string>{"README.TXT"});
  // A server without its store cannot start, like one without its socket.
  const fs::path socket = root_ / "storeless.sock";
  bool ended = false;
  FtRun server = FinishWithin5s(Start({"--serve", "unix:" + socket.string()}, root_ / "no store"), ended);
  EXPECT_TRUE(ended) << "ft --serve went on without its store";
  EXPECT_EQ(server.exit_code, 10) << server.err;
  EXPECT_NE(server.err.find("(FT_STORE) is missing"), std::string::npos) << server.err;
  EXPECT_FALSE(fs::exists(socket));
}

TEST_F(HandheldTest, MissingFileFailsAndCreatesNothing) {
  FtRun transmit = Run({"/T", "C:\\WORK\\NOPE.TXT"});
  EXPECT_NE(transmit.exit_code, 0);
  EXPECT_NE(transmit.err.find("NOPE.TXT"), std::string::npos) << transmit.err;
  FtRun missing_folder = Run({"/T", "C:\\NOWHERE\\A.TXT"});
  EXPECT_NE(missing_folder.exit_code, 0);
  FtRun receive = Run({"/R", "NOPE.TXT"});
  EXPECT_NE(receive.exit_code, 0);
  EXPECT_NE(receive.err.find("NOPE.TXT"), std::string::npos) << receive.err;
  EXPECT_TRUE(Names(store_).empty());
  EXPECT_TRUE(Names(work_).empty());
}

// A named pipe is no file to send, and one in the way of a fetched file
// holds no bytes to compare: ft goes on at once instead of waiting for a
// writer that never comes (the file picker lists pipes as files).
TEST_F(HandheldTest, NamedPipesOnThePcMakeNothingWait) {
  ASSERT_EQ(mkfifo((work_ / "pipe").c_str(), 0644), 0);
  bool ended = false;
  FtRun transmit = FinishWithin5s(Start({"/T", "PIPE"}), ended);
  EXPECT_TRUE(ended) << "ft /T waits on the pipe";
  EXPECT_EQ(transmit.exit_code, 1) << transmit.err;
  EXPECT_NE(transmit.err.find("PIPE"), std::string::npos) << transmit.err;
  EXPECT_TRUE(Names(store_).empty());

  WriteFile(store_ / "PIPE", "a handheld file");
  FtRun receive = FinishWithin5s(Start({"/R", "PIPE"}), ended);
  EXPECT_TRUE(ended) << "ft /R waits on the pipe in the way";
  EXPECT_EQ(receive.exit_code, 8) << receive.err;
  EXPECT_TRUE(fs::is_fifo(work_ / "pipe"));
}

// A name with a folder is fetched from that folder of the handheld, into
// the current directory under its last component; nothing leads out of the
// store, and a last component that is no file name is refused.
TEST_F(HandheldTest, ReceiveReachesOnlyTheStoreAndWritesTheLastComponent) {
  WriteFile(root_ / "SECRET.TXT", "outside the store");
  WriteFile(store_ / "SUB" / "INNER.TXT", "in a folder");
  for (const char* name : {"..\\SECRET.TXT", "../SECRET.TXT", "C:\\..\\SECRET.TXT", "SUB\\..\\..\\SECRET.TXT",
                           "A:\\SECRET.TXT", "SUB", "*.TXT", "C:SECRET.TXT", "SUB/INNER.TXT", "C:\\SUB\\..", "SUB\\"}) {
    SCOPED_TRACE(name);
    FtRun run = Run({"/R", name});
    EXPECT_NE(run.exit_code, 0);
    EXPECT_EQ(run.out, "");
  }
  EXPECT_TRUE(Names(work_).empty());
  for (const char* name : {"SUB\\INNER.TXT", "c:\\sub\\inner.txt"}) {
    SCOPED_TRACE(name);
    FtRun run = Run({"/R", name}, Env{{"FT_OVERWRITE", "1"}});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(Names(work_), std::set<std::string>{"INNER.TXT"});
    EXPECT_EQ(ReadAll(work_ / "INNER.TXT"), "in a folder");
  }
}

// The file picker hands back a file without extension with a closing dot:
// both ways that is the name without it.
TEST_F(HandheldTest, ANameWithAClosingDotIsTheNameWithoutIt) {
  WriteFile(work_ / "Makefile", "all:\n");
  WriteFile(work_ / ".bashrc", "alias ll='ls -l'\n");
  WriteFile(store_ / "NOTES", "stored notes");
  for (const char* name : {"C:\\WORK\\MAKEFILE.", "C:\\WORK\\BASHRC~1."}) {
    FtRun run = Run({"/T", name});
    EXPECT_EQ(run.exit_code, 0) << name << ": " << run.err;
  }
  FtRun receive = Run({"/R", "NOTES."});
  EXPECT_EQ(receive.exit_code, 0) << receive.err;
  EXPECT_EQ(ReadAll(store_ / "MAKEFILE"), "all:\n");
  EXPECT_EQ(ReadAll(store_ / "BASHRC~1"), "alias ll='ls -l'\n");
  EXPECT_EQ(ReadAll(work_ / "NOTES"), "stored notes");
  EXPECT_EQ(Names(store_), (std::set<std::string>{"MAKEFILE", "BASHRC~1", "NOTES"}));
}

TEST_F(HandheldTest, BadArgumentsFailWithOneLine) {
  const std::vector<std::string> cases[] = {
      {}, {"/X", "A.TXT"}, {"/T"}, {"/R"}, {"/R", "A.TXT", "/L"}, {"/T", "A.TXT", "B.TXT", "/R"},
      {"/T", "A.TXT", "/L"}, {"/T", "A.TXT", "B.TXT", "SUB/DIR\\"}, {"A.TXT"}, {"/T", "/L"}, {"*.*", "/L", "x"},
      {"--serve"}, {"--serve", "tcp:1"}, {"--serve", "unix:"},
      // The handheld has no '/' in its paths: a name with one is refused, not split.
      {"/R", "SUB/A.TXT"}, {"/R", "A/B\\C.TXT"}, {"SUB/*.*", "/L"},
  };
  for (const auto& args : cases) {
    FtRun run = Run(args);
    EXPECT_EQ(run.exit_code, 2) << testing::PrintToString(args);
    EXPECT_EQ(SplitCrLf(run.err).size(), 1u) << run.err;
    EXPECT_TRUE(Names(store_).empty());
  }
}

// DOS keeps these names for its devices, whatever the extension: the
// handheld has no file of one. Names that only look alike are files.
TEST_F(HandheldTest, DeviceNamesAreNoFilesOfTheHandheld) {
  WriteFile(store_ / "CON.TXT", "a host file under a device's name");
  WriteFile(store_ / "NOTES.TXT", "n");
  const struct {
    const char* name;
    bool device;
  } cases[] = {{"CON", true},      {"CON.TXT", true}, {"NUL", true},   {"AUX.DAT", true}, {"PRN", true},
               {"COM1", true},     {"COM4.TXT", true}, {"LPT1", true}, {"LPT3.X", true},  {"CONS.TXT", false},
               {"COM5", false},    {"LPT4.TXT", false}, {"XCON", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(work_ / c.name, "sent");
    FtRun send = Run({"/T", c.name});
    EXPECT_EQ(send.exit_code, c.device ? 6 : 0) << send.err;
    if (c.device) {
      EXPECT_NE(send.err.find("Invalid destination on the handheld"), std::string::npos) << send.err;
      FtRun fetch = Run({"/R", c.name});
      EXPECT_EQ(fetch.exit_code, 5) << fetch.err;
    }
    fs::remove(work_ / c.name);
  }
  EXPECT_EQ(ReadAll(store_ / "CON.TXT"), "a host file under a device's name");
  FtRun listing = Run({"/L"});
  std::vector<std::string> lines = SplitCrLf(listing.out);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.end()),
            (std::vector<std::string>{"COM5", "CONS.TXT", "LPT4.TXT", "NOTES.TXT", "XCON", "5 file(s)"}));
}

TEST_F(HandheldTest, AFileOverThirtyTwoMebibytesIsRefusedBeforeAnythingIsSent) {
  {
    std::ofstream big(work_ / "BIG.BIN", std::ios::binary);
    big.seekp(32 * 1024 * 1024);
    big.put('x');
  }
  FtRun run = Run({"/T", "BIG.BIN"});
  EXPECT_EQ(run.exit_code, 9) << run.err;
  EXPECT_NE(run.err.find("BIG.BIN is larger than 32 MiB"), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(Names(store_).empty());
}

// The handheld's refusals, each with its code, nothing left in the store.
TEST_F(HandheldTest, AFullDiskAMissingFolderAndAnInvalidDestinationEachHaveTheirCode) {
  WriteFile(work_ / "twenty.txt", std::string(20, 't'));
  WriteFile(work_ / "five.txt", "fives");
  struct Case {
    Env env;
    std::string file;
    int exit_code;
    const char* said;
  };
  const Case cases[] = {
      {{{"FT_STORE_LIMIT", "10"}}, "TWENTY.TXT", 7, "TWENTY.TXT not stored: the handheld's disk is full"},
      {{{"FT_DIR", "C:\\NOWHERE"}}, "FIVE.TXT", 7, "FIVE.TXT not stored"},
      {{{"FT_DIR", "C:\\..\\"}}, "FIVE.TXT", 6, "Invalid destination on the handheld: C:\\..\\FIVE.TXT"},
      {{{"FT_DIR", "D:"}}, "FIVE.TXT", 6, "Invalid destination on the handheld: D:FIVE.TXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env[0].second);
    FtRun run = Run({"/T", c.file}, c.env);
    EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    EXPECT_TRUE(Names(store_).empty());
  }
  EXPECT_EQ(Run({"/T", "FIVE.TXT"}, Env{{"FT_STORE_LIMIT", "10"}}).exit_code, 0);
  EXPECT_EQ(Names(store_), std::set<std::string>{"FIVE.TXT"});
}

TEST_F(HandheldTest, FtDirIsTheHandheldFolderForBareNames) {
  WriteFile(work_ / "readme.txt", "into a folder");
  WriteFile(store_ / "DOCS" / "LETTER.TXT", "a letter");
  const Env env = {{"FT_DIR", "C:\\DOCS"}};
  EXPECT_EQ(Run({"/T", "README.TXT"}, env).exit_code, 0);
  EXPECT_EQ(ReadAll(store_ / "DOCS" / "README.TXT"), "into a folder");
  FtRun listing = Run({"/L"}, env);
  std::vector<std::string> lines = SplitCrLf(listing.out);
  ASSERT_EQ(lines.size(), 7u) << listing.out;
  EXPECT_EQ(lines[2], "Files matching C:\\DOCS\\*.*");
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.end() - 1),
            (std::vector<std::string>{"LETTER.TXT", "README.TXT"}));
  EXPECT_EQ(Run({"/R", "LETTER.TXT"}, env).exit_code, 0);
  EXPECT_EQ(ReadAll(work_ / "LETTER.TXT"), "a letter");
}

// On a terminal ft asks, one key; Y replaces, anything else keeps: on /T
// the handheld's file, on /R the PC's, which a refusal leaves as it was,
// with no fetched copy left beside it.
TEST_F(HandheldTest, OnATerminalTheQuestionTakesOneKey) {
  struct Case {
    const char* option;
    fs::path target;
    const char* old_content;
    const char* new_content;
  };
  const Case cases[] = {
      {"/T", store_ / "NOTE.TXT", "old on the handheld", "new on the PC"},
      {"/R", work_ / "note.txt", "new on the PC", "old on the handheld"},
  };
  for (const Case& c : cases) {
    for (char key : {'y', 'n', 'Y', 'q'}) {
      SCOPED_TRACE(std::string(c.option) + " " + std::string(1, key));
      WriteFile(work_ / "note.txt", "new on the PC");
      WriteFile(store_ / "NOTE.TXT", "old on the handheld");
      int master = -1;
      pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        ft_child::Exec({c.option, "NOTE.TXT"}, work_.string(),
                       {{"QUORVEL_DRIVES", "C=" + pc_.string()}, {"FT_STORE", store_.string()}});
      }
      std::string seen;
      bool answered = false;
      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (std::chrono::steady_clock::now() < deadline) {
        pollfd ready{master, POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0) continue;
        char buffer[256];
        ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) break;
        seen.append(buffer, static_cast<std::size_t>(n));
        if (!answered && seen.find("NOTE.TXT exists. Overwrite (Y/N)?") != std::string::npos) {
          ASSERT_EQ(write(master, &key, 1), 1);
          answered = true;
        }
      }
      int status = 0;
      waitpid(pid, &status, 0);
      close(master);
      EXPECT_TRUE(answered) << seen;
      bool yes = key == 'y' || key == 'Y';
      EXPECT_EQ(WEXITSTATUS(status), yes ? 0 : 8) << seen;
      EXPECT_EQ(ReadAll(c.target), yes ? c.new_content : c.old_content);
      EXPECT_EQ(Names(work_), std::set<std::string>{"note.txt"});
      EXPECT_EQ(Names(store_), std::set<std::string>{"NOTE.TXT"});
    }
  }
}

TEST_F(HandheldTest, HelpAndVersion) {
  FtRun help = Run({"--help"});
  EXPECT_EQ(help.exit_code, 0);
  for (const char* part : {"FT /T", "FT /R", "/L", "--serve", "FT_PORT", "gpiochip0:17,4,27,22", "FT_TIMEOUT", "FT_DIR",
                           "FT_OVERWRITE", "FT_STORE_LIMIT", "Exit codes"}) {
    EXPECT_NE(help.out.find(part), std::string::npos) << part;
  }
  FtRun version = Run({"--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_TRUE(version.out.starts_with("ft ")) << version.out;
}

}  // namespace
