// Writing files so that nothing is destroyed, run as the built ft on both
// sides: a copy is put in place whole or not at all, keeps the source's time
// and the replaced file's mode, leaves nothing behind when it fails or is
// killed, and never writes through a link or an alias.

#include <signal.h>
#include <unistd.h>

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

}  // namespace
