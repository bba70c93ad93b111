// The simulated handheld, run as the built ft on temporary folders: the PC
// drive C: over one folder, the store in another.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ft_child.h"
#include "host_files.h"
#include "pc_role.h"
#include "reachable_copy.h"
#include "socket_link.h"
#include "temp_folder.h"
#include "unprivileged.h"

namespace {

namespace fs = std::filesystem;

struct FtRun {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// The names in a folder, to show that nothing else (no temporary file) is there.
std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

fs::perms Mode(const fs::path& path) { return fs::status(path).permissions(); }

std::time_t ModifiedAt(const fs::path& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? info.st_mtime : -1;
}

void SetModified(const fs::path& path, std::time_t when) {
  const struct timespec times[2] = {{when, 0}, {when, 0}};
  utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// A pid that no process has: a child that has ended and been reaped.
pid_t EndedPid() {
  pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

std::vector<std::string> SplitCrLf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  std::size_t end;
  while ((end = text.find("\r\n", start)) != std::string::npos) {
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

class HandheldTest : public testing::Test {
 protected:
  void SetUp() override {
    pc_ = root_ / "pc";
    work_ = pc_ / "work";
    store_ = root_ / "store";
    fs::create_directories(work_);
    fs::create_directories(store_);
    ASSERT_TRUE(fs::exists(ft_)) << ft_ << " is not built";
  }

  using Env = std::vector<std::pair<std::string, std::string>>;

  // Starts ft with args in the PC's work folder, C: being the pc folder,
  // with no terminal (the standard input is /dev/null) and the ft settings
  // of env only; its output goes to files beside the folders.
  pid_t Start(const std::vector<std::string>& args, const fs::path& store = {}, const char* delay_ms = nullptr,
              const Env& env = {}) {
    ft_child::Env full = {{"QUORVEL_DRIVES", "C=" + pc_.string()},
                          {"FT_STORE", (store.empty() ? store_ : store).string()}};
    for (const auto& [name, value] : env) full.emplace_back(name, value);
    if (delay_ms != nullptr) full.emplace_back("FT_DELAY_MS", delay_ms);
    int out = open((root_ / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    int err = open((root_ / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    pid_t pid = ft_child::Start(args, work_.string(), full, out, err);
    close(out);
    close(err);
    if (pid > 0) running_.push_back(pid);
    return pid;
  }
  // An ft that a failed test left running (a server) is ended with it.
  void TearDown() override {
    for (pid_t pid : running_) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
  void Reaped(pid_t pid) { std::erase(running_, pid); }

  FtRun Finish(pid_t pid) {
    FtRun run;
    int status = 0;
    waitpid(pid, &status, 0);
    Reaped(pid);
    run.exit_code = ft_child::ExitCodeOf(status);
    run.out = ReadAll(root_ / "stdout");
    run.err = ReadAll(root_ / "stderr");
    return run;
  }

  // Finish for an ft that might never end: one still running after 5 s is
  // killed, and ended says whether it ended by itself.
  FtRun FinishWithin5s(pid_t pid, bool& ended) {
    int status = 0;
    ended = false;
    for (int i = 0; i < 500 && !ended; ++i) {
      ended = waitpid(pid, &status, WNOHANG) == pid;
      if (!ended) usleep(10000);
    }
    if (!ended) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
    Reaped(pid);
    FtRun run;
    run.exit_code = ft_child::ExitCodeOf(status);
    run.out = ReadAll(root_ / "stdout");
    run.err = ReadAll(root_ / "stderr");
    return run;
  }

  FtRun Run(const std::vector<std::string>& args, const fs::path& store = {}) { return Finish(Start(args, store)); }
  FtRun Run(const std::vector<std::string>& args, const Env& env) { return Finish(Start(args, {}, nullptr, env)); }

  const std::string ft_ = QUORVEL_BINARY_DIR "/ft";
  test_support::TempFolder folder_;
  fs::path root_ = folder_.Root();
  fs::path pc_, work_, store_;
  std::vector<pid_t> running_;  // started and not yet reaped
};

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

// A link planted in the store is no file of the handheld: nothing outside
// the store is listed, fetched or written through it.
TEST_F(HandheldTest, LinksInTheStoreLeadNowhereOutsideIt) {
  WriteFile(root_ / "outside" / "SECRET.TXT", "outside the store");
  fs::create_symlink(root_ / "outside" / "SECRET.TXT", store_ / "LINK.TXT");
  fs::create_directory_symlink(root_ / "outside", store_ / "OUTDIR");
  WriteFile(work_ / "LINK.TXT", "sent from the PC");
  WriteFile(work_ / "SECRET.TXT", "also sent from the PC");
  for (const char* mask : {"*.*", "OUTDIR\\*.*"}) {
    SCOPED_TRACE(mask);
    FtRun listing = Run({mask, "/L"});
    EXPECT_EQ(listing.exit_code, 0) << listing.err;
    EXPECT_EQ(SplitCrLf(listing.out).back(), "0 file(s)") << listing.out;
  }
  for (const char* name : {"LINK.TXT", "OUTDIR\\SECRET.TXT"}) {
    SCOPED_TRACE(name);
    FtRun fetch = Run({"/R", name});
    EXPECT_EQ(fetch.exit_code, 5) << fetch.err;
  }
  EXPECT_EQ(Names(work_), (std::set<std::string>{"LINK.TXT", "SECRET.TXT"}));
  // A link is no file of the handheld's: sending under its name asks nothing.
  FtRun send = Run({"/T", "LINK.TXT"});
  EXPECT_EQ(send.exit_code, 0) << send.err;
  FtRun into_link = Run({"/T", "SECRET.TXT"}, Env{{"FT_OVERWRITE", "1"}, {"FT_DIR", "C:\\OUTDIR\\"}});
  EXPECT_EQ(into_link.exit_code, 7) << into_link.err;
  EXPECT_EQ(ReadAll(root_ / "outside" / "SECRET.TXT"), "outside the store");
  EXPECT_EQ(Names(root_ / "outside"), std::set<std::string>{"SECRET.TXT"});
  EXPECT_FALSE(fs::is_symlink(store_ / "LINK.TXT")) << "the link itself was replaced";
  EXPECT_EQ(ReadAll(store_ / "LINK.TXT"), "sent from the PC");
}

// A copy that cannot be put in place (here a folder has the target's name)
// fails and leaves no temporary file behind.
TEST_F(HandheldTest, FailedWriteLeavesNothingHalfWritten) {
  WriteFile(work_ / "README.TXT", "x");
  fs::create_directories(store_ / "README.TXT");
  FtRun run = Run({"/T", "README.TXT"});
  EXPECT_NE(run.exit_code, 0);
  EXPECT_NE(run.err.find("README.TXT"), std::string::npos) << run.err;
  EXPECT_EQ(Names(store_), std::set<std::string>{"README.TXT"});
  EXPECT_TRUE(fs::is_directory(store_ / "README.TXT"));
}

// Ended in the middle of a copy (FT_DELAY_MS slows it down), ft takes its
// temporary file with it and the store keeps what it had.
TEST_F(HandheldTest, InterruptedCopyLeavesNothingBehind) {
  WriteFile(work_ / "BIG.BIN", std::string(200000, 'b'));
  WriteFile(store_ / "BIG.BIN", "the old copy");
  pid_t pid = Start({"/T", "BIG.BIN"}, {}, "100", Env{{"FT_OVERWRITE", "1"}});
  bool copying = false;
  for (int i = 0; i < 500 && !copying; ++i) {
    copying = Names(store_).size() == 2;
    if (!copying) usleep(10000);
  }
  ASSERT_TRUE(copying) << "no temporary file appeared";
  kill(pid, SIGTERM);
  FtRun run = Finish(pid);
  EXPECT_NE(run.exit_code, 0);
  EXPECT_EQ(Names(store_), std::set<std::string>{"BIG.BIN"});
  EXPECT_EQ(ReadAll(store_ / "BIG.BIN"), "the old copy");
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

// A DOS name that a long file answers to only through its alias never
// picks that file as the target: a new file is made under the DOS name.
TEST_F(HandheldTest, AnAliasNeverPicksTheFileToReplace) {
  WriteFile(work_ / "My Long Thesis.txt", "three years of work");
  WriteFile(store_ / "MYLONG~1.TXT", "a stored note");
  FtRun receive = Run({"/R", "MYLONG~1.TXT"});
  EXPECT_EQ(receive.exit_code, 0) << receive.err;
  EXPECT_EQ(ReadAll(work_ / "My Long Thesis.txt"), "three years of work");
  EXPECT_EQ(ReadAll(work_ / "MYLONG~1.TXT"), "a stored note");

  WriteFile(store_ / "Another Long Name.txt", "stored long file");
  WriteFile(work_ / "anothe~1.txt", "sent from the PC");
  FtRun transmit = Run({"/T", "ANOTHE~1.TXT"});
  EXPECT_EQ(transmit.exit_code, 0) << transmit.err;
  EXPECT_EQ(ReadAll(store_ / "Another Long Name.txt"), "stored long file");
  EXPECT_EQ(ReadAll(store_ / "ANOTHE~1.TXT"), "sent from the PC");
}

// A read-only target (no write bit: read-only for the superuser too) is
// refused both ways and stays as it was, mode included.
TEST_F(HandheldTest, ReadOnlyTargetIsRefusedAndUntouched) {
  WriteFile(store_ / "KEEP.TXT", "stored");
  WriteFile(work_ / "KEEP.TXT", "on the PC");
  WriteFile(store_ / "OTHER.TXT", "other stored");
  WriteFile(work_ / "other.txt", "other on the PC");
  struct Case {
    std::vector<std::string> args;
    fs::path target;
    std::string content;
    const char* message;
  };
  // The handheld cannot say "access denied": it calls the destination invalid.
  const Case cases[] = {
      {{"/R", "KEEP.TXT"}, work_ / "KEEP.TXT", "on the PC", "Access denied"},
      {{"/T", "OTHER.TXT"}, store_ / "OTHER.TXT", "other stored", "Invalid destination on the handheld: C:\\OTHER.TXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    fs::permissions(c.target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    FtRun run = Run(c.args, Env{{"FT_OVERWRITE", "1"}});
    EXPECT_NE(run.exit_code, 0);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(ReadAll(c.target), c.content);
    EXPECT_EQ(Mode(c.target), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  }
  EXPECT_EQ(Names(store_), (std::set<std::string>{"KEEP.TXT", "OTHER.TXT"}));
  EXPECT_EQ(Names(work_), (std::set<std::string>{"KEEP.TXT", "other.txt"}));
}

// A replaced file keeps its permissions; a copy keeps its source's time.
TEST_F(HandheldTest, CopiesKeepTheSourceTimeAndAReplacedFileItsMode) {
  const std::time_t sent_at = 981'201'234;  // February 2001
  const std::time_t stored_at = 1'234'567'890;
  WriteFile(work_ / "SENT.TXT", "sent");
  SetModified(work_ / "SENT.TXT", sent_at);
  WriteFile(store_ / "SENT.TXT", "older copy");
  fs::permissions(store_ / "SENT.TXT", fs::perms::owner_read | fs::perms::owner_write);
  WriteFile(store_ / "FETCHED.TXT", "fetched");
  SetModified(store_ / "FETCHED.TXT", stored_at);

  FtRun transmit = Run({"/T", "SENT.TXT"}, Env{{"FT_OVERWRITE", "1"}});
  ASSERT_EQ(transmit.exit_code, 0) << transmit.err;
  FtRun receive = Run({"/R", "FETCHED.TXT"});
  ASSERT_EQ(receive.exit_code, 0) << receive.err;
  EXPECT_EQ(ReadAll(store_ / "SENT.TXT"), "sent");
  EXPECT_EQ(ModifiedAt(store_ / "SENT.TXT"), sent_at);
  EXPECT_EQ(Mode(store_ / "SENT.TXT"), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ModifiedAt(work_ / "FETCHED.TXT"), stored_at);
}

// A killed ft cannot clean up: its temporary file carries its pid, and the
// next ft that writes into that folder removes it. A temporary file whose
// writer still runs stays.
TEST_F(HandheldTest, KilledWritersLeftoverIsRemovedByTheNextWrite) {
  WriteFile(work_ / "BIG.BIN", std::string(200000, 'b'));
  pid_t pid = Start({"/T", "BIG.BIN"}, {}, "100");
  std::set<std::string> names;
  for (int i = 0; i < 500 && names.empty(); ++i) {
    names = Names(store_);
    if (names.empty()) usleep(10000);
  }
  ASSERT_EQ(names.size(), 1u) << "no temporary file appeared";
  kill(pid, SIGKILL);
  Finish(pid);
  const std::string leftover = *Names(store_).begin();
  EXPECT_TRUE(leftover.starts_with(".ft-" + std::to_string(pid) + "-")) << leftover;

  const std::string running_writer = ".ft-" + std::to_string(getpid()) + "-Ab12Cd";
  const std::string ended_writer = ".ft-" + std::to_string(EndedPid()) + "-Xy34Zw";
  WriteFile(store_ / running_writer, "a copy under way");
  WriteFile(store_ / ended_writer, "left by a killed writer");
  WriteFile(work_ / "SMALL.TXT", "small");
  FtRun run = Run({"/T", "SMALL.TXT"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(Names(store_), (std::set<std::string>{"SMALL.TXT", running_writer}));
}

TEST_F(HandheldTest, BadArgumentsFailWithOneLine) {
  const std::vector<std::string> cases[] = {
      {}, {"/X", "A.TXT"}, {"/T"}, {"/R"}, {"/R", "A.TXT", "B.TXT"}, {"/T", "A.TXT", "B.TXT", "C.TXT"},
      {"/T", "A.TXT", "/L"}, {"A.TXT"}, {"/T", "/L"}, {"*.*", "/L", "x"},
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

// ft --serve unix:PATH in one process, FT_PORT=unix:PATH ft in others.
TEST_F(HandheldTest, ASimulatedHandheldOnASocketServesOneFtAfterAnother) {
  const std::string socket = (root_ / "handheld.sock").string();
  WriteFile(work_ / "readme.txt", "sent over the socket");
  WriteFile(store_ / "NOTES.TXT", "fetched over the socket");
  pid_t server = Start({"--serve", "unix:" + socket});
  bool listening = false;
  for (int i = 0; i < 500 && !listening; ++i) {
    listening = fs::exists(socket);
    if (!listening) usleep(10000);
  }
  ASSERT_TRUE(listening) << "no socket at " << socket;

  const Env env = {{"FT_PORT", "unix:" + socket}};
  FtRun transmit = Run({"/T", "README.TXT"}, env);
  EXPECT_EQ(transmit.exit_code, 0) << transmit.err;
  EXPECT_EQ(transmit.out, "README.TXT sent (20 bytes)\r\n") << "a socket may lead to anything";
  FtRun listing = Run({"/L"}, env);
  EXPECT_EQ(listing.exit_code, 0) << listing.err;
  EXPECT_EQ(SplitCrLf(listing.out), (std::vector<std::string>{"Portfolio files on unix:" + socket, "",
                                                              "Files matching C:\\*.*", "", "NOTES.TXT",
                                                              "README.TXT", "2 file(s)"}));
  FtRun receive = Run({"/R", "NOTES.TXT"}, env);
  EXPECT_EQ(receive.exit_code, 0) << receive.err;
  EXPECT_EQ(ReadAll(store_ / "README.TXT"), "sent over the socket");
  EXPECT_EQ(ReadAll(work_ / "NOTES.TXT"), "fetched over the socket");
  FtRun missing = Run({"/R", "NOPE.TXT"}, env);
  EXPECT_EQ(missing.exit_code, 5) << missing.err;

  kill(server, SIGTERM);
  Finish(server);
}

// A second server on the path of a live one leaves that one serving; the
// socket of a server that was killed, which nobody answers on, is taken over.
TEST_F(HandheldTest, ASecondServerLeavesALiveOneAloneAndTakesOverADeadOnesSocket) {
  const std::string socket = (root_ / "handheld.sock").string();
  const Env env = {{"FT_PORT", "unix:" + socket}};
  auto answers = [&] {
    bool ok = false;
    for (int i = 0; i < 100 && !ok; ++i) {
      ok = Run({"/L"}, env).exit_code == 0;
      if (!ok) usleep(20000);
    }
    return ok;
  };
  pid_t first = Start({"--serve", "unix:" + socket});
  ASSERT_TRUE(answers()) << "the first server does not answer";

  bool ended = false;
  FtRun second = FinishWithin5s(Start({"--serve", "unix:" + socket}), ended);
  EXPECT_TRUE(ended) << "the second server took the live one's socket";
  EXPECT_EQ(second.exit_code, 10);
  EXPECT_NE(second.err.find("already"), std::string::npos) << second.err;
  EXPECT_EQ(Run({"/L"}, env).exit_code, 0) << "the first server no longer answers";

  kill(first, SIGKILL);
  Finish(first);
  ASSERT_TRUE(fs::exists(socket)) << "a killed server leaves its socket";
  pid_t third = Start({"--serve", "unix:" + socket});
  EXPECT_TRUE(answers()) << "the dead server's socket was not taken over";
  kill(third, SIGTERM);
  Finish(third);
}

// Each failure has a code of its own and one line that says what to do.
TEST_F(HandheldTest, PortsThatCannotBeUsedSayWhyWithCodesOfTheirOwn) {
  struct Case {
    Env env;
    int exit_code;
    std::vector<std::string> said;
  };
  const Case cases[] = {
      {{{"FT_PORT", "/dev/parport99"}}, 10, {"/dev/parport99", "modprobe ppdev"}},
      {{{"FT_PORT", "gpiochip99:17,4,27,22"}}, 10, {"/dev/gpiochip99", "gpioinfo"}},
      {{{"FT_PORT", "unix:" + (root_ / "nobody.sock").string()}}, 10, {"nobody.sock", "ft --serve"}},
      {{{"FT_PORT", "/dev/ttyUSB99"}}, 10, {"/dev/ttyUSB99", "plugged in"}},
      {{{"FT_PORT", "com1"}}, 2, {"FT_PORT=com1"}},
      {{{"FT_PORT", "gpiochip0:17,17,27,22"}}, 2, {"FT_PORT="}},
      {{{"FT_TIMEOUT", "soon"}}, 2, {"FT_TIMEOUT"}},
      {{{"FT_STORE_LIMIT", "lots"}}, 2, {"FT_STORE_LIMIT", "lots"}},
      {{{"FT_STORE_LIMIT", "1k"}}, 2, {"FT_STORE_LIMIT", "1k"}},
      {{{"FT_STORE_LIMIT", "-5"}}, 2, {"FT_STORE_LIMIT", "-5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env[0].second);
    FtRun run = Run({"/L"}, c.env);
    EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
    EXPECT_EQ(SplitCrLf(run.err).size(), 1u) << run.err;
    for (const std::string& part : c.said) EXPECT_NE(run.err.find(part), std::string::npos) << run.err;
    // A real port that cannot be opened points to the probe; a setting ft does not take is no port.
    EXPECT_EQ(run.err.ends_with("; run ft --probe\r\n"), c.exit_code == 10) << run.err;
    EXPECT_EQ(run.out, "");
  }
  // The handheld on a socket takes the same limit: a bad one is said before it serves.
  const fs::path socket = root_ / "limited.sock";
  bool ended = false;
  FtRun server = FinishWithin5s(
      Start({"--serve", "unix:" + socket.string()}, {}, nullptr, Env{{"FT_STORE_LIMIT", "lots"}}), ended);
  EXPECT_TRUE(ended) << "ft --serve went on serving with FT_STORE_LIMIT=lots";
  EXPECT_EQ(server.exit_code, 2);
  EXPECT_NE(server.err.find("FT_STORE_LIMIT"), std::string::npos) << server.err;
  EXPECT_FALSE(fs::exists(socket));
}

// A socket that takes the connection but never answers.
TEST_F(HandheldTest, AHandheldThatNeverAnswersIsNotRespondingAfterTheTimeout) {
  const std::string path = (root_ / "silent.sock").string();
  int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address {};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 4), 0);
  WriteFile(work_ / "A.TXT", "a");
  for (const auto& args : {std::vector<std::string>{"/L"}, {"/T", "A.TXT"}, {"/R", "B.TXT"}}) {
    SCOPED_TRACE(args[0]);
    auto started = std::chrono::steady_clock::now();
    FtRun run = Run(args, Env{{"FT_PORT", "unix:" + path}, {"FT_TIMEOUT", "0.3"}});
    auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(run.exit_code, 3) << run.err;
    EXPECT_NE(run.err.find("handheld not responding"), std::string::npos) << run.err;
    EXPECT_TRUE(run.err.ends_with("; run ft --probe\r\n")) << run.err;
    EXPECT_GE(took, std::chrono::milliseconds(300));
    EXPECT_LT(took, std::chrono::seconds(3));
  }
  EXPECT_EQ(Names(work_), std::set<std::string>{"A.TXT"});
  close(listener);
}

// A client of a socket, connected by hand.
int ConnectTo(const std::string& path) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address {};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// True when the far end closes fd within the wait, whatever it sent before.
bool ClosedWithin(int fd, std::chrono::milliseconds wait) {
  auto until = std::chrono::steady_clock::now() + wait;
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    pollfd ready{fd, POLLIN, 0};
    if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) return false;
    char bytes[64];
    if (read(fd, bytes, sizeof bytes) <= 0) return true;
  }
}

bool AppearsWithin5s(const fs::path& path) {
  for (int i = 0; i < 500; ++i) {
    if (fs::exists(path)) return true;
    usleep(10000);
  }
  return false;
}

// The server's socket file exists from its bind, a moment before it
// listens: a connection refused in that moment is tried again.
int ConnectWithin5s(const std::string& path) {
  for (int i = 0; i < 500; ++i) {
    int fd = ConnectTo(path);
    if (fd >= 0) return fd;
    usleep(10000);
  }
  return -1;
}

// One stalled client must not keep the handheld from the next: one that
// sends nothing and one that stops inside its first block are each let go
// after the server's FT_TIMEOUT. Between requests a PC has far longer.
TEST_F(HandheldTest, ASocketHandheldLetsAStalledClientGoAndServesTheNext) {
  const std::string path = (root_ / "handheld.sock").string();
  pid_t server = Start({"--serve", "unix:" + path}, {}, nullptr, Env{{"FT_TIMEOUT", "0.3"}});
  ASSERT_TRUE(AppearsWithin5s(path));
  int silent = ConnectWithin5s(path);
  int halfway = ConnectTo(path);
  ASSERT_GE(silent, 0);
  ASSERT_GE(halfway, 0);
  const unsigned char start_of_a_block[] = {0xA5, 0x05};  // and never the rest
  ASSERT_EQ(write(halfway, start_of_a_block, sizeof start_of_a_block), 2);

  auto started = std::chrono::steady_clock::now();
  FtRun listing = Run({"/L"}, Env{{"FT_PORT", "unix:" + path}, {"FT_TIMEOUT", "3"}});
  EXPECT_EQ(listing.exit_code, 0) << listing.err;
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
  EXPECT_TRUE(ClosedWithin(silent, std::chrono::milliseconds(100)));
  EXPECT_TRUE(ClosedWithin(halfway, std::chrono::milliseconds(100)));
  close(silent);
  close(halfway);

  int pc = ConnectTo(path);
  ASSERT_GE(pc, 0);
  handheld::SocketLink link(pc, handheld::SystemClock(), std::chrono::seconds(3));
  std::vector<std::string> names;
  EXPECT_TRUE(handheld::protocol::ListFiles(link, "C:\\*.*", names).ok());
  usleep(600000);  // twice the server's FT_TIMEOUT before the next request
  EXPECT_TRUE(handheld::protocol::ListFiles(link, "C:\\*.*", names).ok());
  kill(server, SIGTERM);
  Finish(server);
}

// A queue that stays full is waited on for FT_TIMEOUT, trying every 50 ms,
// and never blocks: a handheld that takes no connection is not responding.
TEST_F(HandheldTest, ConnectingToAFullQueueTriesAgainUntilTheTimeout) {
  const std::string path = (root_ / "busy.sock").string();
  int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address {};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 0), 0);
  int waiting = ConnectTo(path);  // fills the queue
  ASSERT_GE(waiting, 0);

  auto started = std::chrono::steady_clock::now();
  bool ended = false;
  FtRun run = FinishWithin5s(Start({"/L"}, {}, nullptr, Env{{"FT_PORT", "unix:" + path}, {"FT_TIMEOUT", "0.5"}}), ended);
  auto took = std::chrono::steady_clock::now() - started;
  ASSERT_TRUE(ended) << "ft waited on the full queue";
  EXPECT_EQ(run.exit_code, 3) << run.err;
  // The wait is announced first, as any wait for the handheld is.
  const std::string notice = "Waiting for the handheld on unix:" + path + " ...\r\n";
  EXPECT_EQ(run.err.rfind(notice + "handheld not responding: ", 0), 0u) << run.err;
  EXPECT_GE(took, std::chrono::milliseconds(500));
  EXPECT_LT(took, std::chrono::seconds(3));

  // Room made while ft tries: its connection is the next in the queue.
  pid_t pid = Start({"/L"}, {}, nullptr, Env{{"FT_PORT", "unix:" + path}, {"FT_TIMEOUT", "2"}});
  usleep(300000);
  close(accept(listener, nullptr, nullptr));
  close(waiting);
  pollfd ready{listener, POLLIN, 0};
  EXPECT_EQ(poll(&ready, 1, 1500), 1) << "ft did not try again";
  close(accept(listener, nullptr, nullptr));
  FinishWithin5s(pid, ended);
  EXPECT_TRUE(ended);
  close(listener);
}

// The socket is its owner's only: mode 0600 whatever the umask, no socket
// in a folder that others may write unless it is sticky.
TEST_F(HandheldTest, TheSocketIsMadeForItsOwnerOnly) {
  const fs::path path = root_ / "own.sock";
  mode_t before = umask(0);
  pid_t server = Start({"--serve", "unix:" + path.string()});
  umask(before);
  ASSERT_TRUE(AppearsWithin5s(path));
  EXPECT_EQ(Mode(path), fs::perms::owner_read | fs::perms::owner_write);
  kill(server, SIGTERM);
  Finish(server);

  struct Case {
    fs::perms folder_mode;
    bool serves;
  };
  for (Case c : {Case{fs::perms::all, false}, Case{fs::perms::all | fs::perms::sticky_bit, true},
                 Case{fs::perms::owner_all | fs::perms::group_read | fs::perms::others_exec, true}}) {
    SCOPED_TRACE(static_cast<int>(c.folder_mode));
    const fs::path folder = root_ / "shared";
    fs::create_directories(folder);
    fs::permissions(folder, c.folder_mode);
    const fs::path socket_path = folder / "handheld.sock";
    pid_t pid = Start({"--serve", "unix:" + socket_path.string()});
    if (c.serves) {
      EXPECT_TRUE(AppearsWithin5s(socket_path));
      kill(pid, SIGTERM);
      Finish(pid);
    } else {
      bool ended = false;
      FtRun run = FinishWithin5s(pid, ended);
      EXPECT_TRUE(ended) << "it serves";
      EXPECT_EQ(run.exit_code, 10);
      EXPECT_NE(run.err.find("other users may write the folder " + folder.string() + " and it is not sticky"),
                std::string::npos)
          << run.err;
      EXPECT_FALSE(fs::exists(socket_path));
    }
    fs::remove_all(folder);
  }
}

// Another user who can reach the socket (its mode opened up by hand) is
// closed unserved; one who cannot is told whose socket it is.
TEST_F(HandheldTest, AnotherUserIsNotServedAndIsToldWhoseSocketItIs) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to be another user";
  fs::permissions(root_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  const std::string path = (root_ / "handheld.sock").string();
  pid_t server = Start({"--serve", "unix:" + path});
  ASSERT_TRUE(AppearsWithin5s(path));

  const fs::path err_file = root_ / "other-stderr";
  WriteFile(err_file, "");
  fs::permissions(err_file, fs::perms::all);
  const std::string ft = test_support::CopyForEveryone(ft_, root_ / "bin");
  ASSERT_FALSE(ft.empty());
  int refused = unprivileged::Run([&] {
    ft_child::Program() = ft;
    int err = open(err_file.c_str(), O_WRONLY | O_TRUNC);
    dup2(err, 2);
    ft_child::Exec({"/L"}, "", {{"FT_PORT", "unix:" + path}});
    return 127;
  });
  if (refused == unprivileged::kCannotDrop) GTEST_SKIP() << "no user nobody";
  std::string err = ReadAll(err_file);
  EXPECT_EQ(refused, 10) << err;
  EXPECT_NE(err.find("Permission denied: the socket belongs to another user (root)"), std::string::npos) << err;
  EXPECT_EQ(err.find("ft --serve"), std::string::npos) << err;

  fs::permissions(path, fs::perms::all);
  int served = unprivileged::Run([&] {
    int fd = ConnectWithin5s(path);
    if (fd < 0) return 2;
    return ClosedWithin(fd, std::chrono::seconds(2)) ? 0 : 1;
  });
  EXPECT_EQ(served, 0) << "another user's connection was served";
  EXPECT_EQ(Run({"/L"}, Env{{"FT_PORT", "unix:" + path}}).exit_code, 0) << "the owner is no longer served";
  kill(server, SIGTERM);
  Finish(server);
}

// A file rewritten while it is sent would arrive torn: its last block is
// kept back, and the handheld stores nothing.
TEST_F(HandheldTest, AFileChangedWhileItIsSentIsNotSent) {
  const std::string content(4 * 28672, 'a');  // four of the handheld's blocks
  WriteFile(work_ / "big.bin", content);
  pid_t pid = Start({"/T", "BIG.BIN"}, {}, "300");
  bool storing = false;
  for (int i = 0; i < 500 && !storing; ++i) {
    for (const std::string& name : Names(store_)) storing = storing || name.starts_with(".ft-");
    if (!storing) usleep(10000);
  }
  ASSERT_TRUE(storing) << "the send did not begin";
  {
    // The same length, other bytes: only the modification time tells.
    std::fstream file(work_ / "big.bin", std::ios::binary | std::ios::in | std::ios::out);
    file << "rewritten";
  }
  FtRun run = Finish(pid);
  EXPECT_EQ(run.exit_code, 1) << run.err;
  EXPECT_NE(run.err.find("BIG.BIN changed while being sent: not sent"), std::string::npos) << run.err;
  EXPECT_TRUE(Names(store_).empty());
}

// A folder renamed while a file is written into it gets the file all the
// same, and nothing is left behind: the write happens in the folder that it
// began in, opened once. On both sides: the store's folder during FT /T,
// ft's own folder during FT /R.
TEST_F(HandheldTest, AFolderRenamedDuringATransferGetsTheWholeFile) {
  const std::string content(3 * 28672, 'f');
  WriteFile(work_ / "send.bin", content);
  WriteFile(store_ / "DOCS" / "FETCH.BIN", content);
  struct Case {
    std::vector<std::string> args;
    Env env;
    fs::path folder, moved;
    const char* name;
  };
  const Case cases[] = {
      {{"/T", "SEND.BIN"}, {{"FT_DIR", "C:\\DOCS"}}, store_ / "DOCS", store_ / "MOVED", "SEND.BIN"},
      {{"/R", "C:\\MOVED\\FETCH.BIN"}, {}, work_, pc_ / "moved", "FETCH.BIN"},  // where the first case left it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    pid_t pid = Start(c.args, {}, "300", c.env);
    bool writing = false;
    for (int i = 0; i < 500 && !writing; ++i) {
      for (const std::string& name : Names(c.folder)) writing = writing || name.starts_with(".ft-");
      if (!writing) usleep(10000);
    }
    ASSERT_TRUE(writing) << "the transfer did not begin";
    fs::rename(c.folder, c.moved);
    FtRun run = Finish(pid);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    std::set<std::string> names = Names(c.moved);
    EXPECT_TRUE(names.count(c.name) == 1 && ReadAll(c.moved / c.name) == content);
    for (const std::string& name : names) EXPECT_FALSE(name.starts_with(".ft-")) << name;
  }
}

// A send killed in the middle leaves its temporary file, which holds no
// room: the next send that fits the limit is stored.
TEST_F(HandheldTest, AKilledSendsTemporaryFileDoesNotFillTheDisk) {
  const Env limit = {{"FT_STORE_LIMIT", "28676"}};
  WriteFile(work_ / "big.bin", std::string(28675, 'b'));  // a full block and three bytes
  WriteFile(work_ / "five.txt", "fives");
  pid_t pid = Start({"/T", "BIG.BIN"}, {}, "2000", limit);
  bool block_written = false;
  for (int i = 0; i < 500 && !block_written; ++i) {
    for (const std::string& name : Names(store_)) {
      block_written = block_written || (name.starts_with(".ft-") && fs::file_size(store_ / name) == 28672);
    }
    if (!block_written) usleep(10000);
  }
  ASSERT_TRUE(block_written) << "the first block was not stored";
  kill(pid, SIGKILL);
  Finish(pid);
  FtRun run = Run({"/T", "FIVE.TXT"}, limit);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(Names(store_), std::set<std::string>{"FIVE.TXT"}) << "the killed writer's file is removed as before";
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
