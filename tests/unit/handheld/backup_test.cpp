// ft --backup: a set made over the run's one link from a handheld in
// memory whose listings are the test's (overlapping patterns, a file that
// is listed but not there, names no handheld should list), and the real ft
// over the simulated handheld and the simulated adapter board.
// Test label: threaded

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backup_command.h"
#include "board_simulator.h"
#include "dos_stamp.h"
#include "ft_child.h"
#include "manifest.h"
#include "memory_handheld.h"
#include "store_handheld.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using memory_handheld::File;
using test_support::TempFolder;

// Makes backup sets and judges them by exit code, both output streams, the files on disk, the
// manifest read back and sha256sum. The first five tests call BackUp, which runs the backup in
// this process against a memory_handheld::Store and gathers the results in a Backup. The store
// keeps listings apart from files, so a test can list a name that has no file behind it. The last
// two start the real ft as a child process and look at what it prints and leaves in the folder.
struct Backup {
  int exit_code = -1;
  std::string out, err;
  std::string set;  // the one set made in the folder
  handheld::backup::Manifest manifest;
};

// The folder must be empty beforehand, because the set is found simply as the entry the directory
// loop ends on. Arguments take the command line's way through SetPatterns, and an empty list
// leaves the choice of patterns to it.
Backup BackUp(memory_handheld::Store& store, const std::string& folder, const std::vector<std::string>& arguments) {
  handheld::Settings settings;
  std::vector<handheld::backup::BackupPattern> patterns;
  std::string error;
  handheld::Command command{handheld::Action::kBackup};
  command.patterns = arguments;
  // EXPECT, since gtest's ASSERT macros return no value and cannot be used in a function that
  // returns a Backup; after a failure the run goes on.
  EXPECT_TRUE(handheld::SetPatterns(command, settings, patterns, error)) << error;
  memory_handheld::Served served(store);
  handheld::Handheld far_end{served.link(), false, "memory"};
  Backup backup;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  backup.exit_code = handheld::BackupHandheld(far_end, settings, folder, patterns);
  backup.out = testing::internal::GetCapturedStdout();
  backup.err = testing::internal::GetCapturedStderr();
  for (const auto& entry : fs::directory_iterator(folder)) backup.set = entry.path().string();
  EXPECT_TRUE(handheld::backup::ReadManifest(backup.set, backup.manifest, error)) << error;
  return backup;
}

std::vector<std::string> SetFiles(const std::string& set) {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(set)) {
    if (!entry.is_directory()) files.push_back(fs::relative(entry.path(), set).string());
  }
  // Directory iteration has no fixed order, so the lists can only be compared once sorted. The
  // order is by bytes, which puts the UTF-8 name Ä.TXT after A.TXT.
  std::sort(files.begin(), files.end());
  return files;
}

// sha256sum -c in the set, as a user checks it with the system's tools.
int CheckSums(const std::string& set) {
  // The names in SHA256SUMS are relative to the set, hence the cd; if that fails the result is
  // nonzero too. The value is a wait status, so compare it with 0 only. A quote character in the
  // path would break the command.
  return std::system(("cd '" + set + "' && sha256sum --quiet -c SHA256SUMS >/dev/null 2>&1").c_str());
}

// A file that cannot be opened reads as empty, so a test that looks for missing text must know
// from elsewhere that the file exists.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(BackupTest, OverlappingPatternsFetchEachFileOnceIntoTheLayoutWithItsDate) {
  TempFolder pc;
  memory_handheld::Store store;
  store.listings["C:\\*.*"] = {"README.TXT", "TODO.TXT"};
  store.listings["C:\\*.TXT"] = {"README.TXT", "TODO.TXT"};
  // Byte 0x8E is Ä in the DOS code page; the set's file name and the manifest have it in UTF-8.
  store.listings["C:\\NOTES\\*.*"] = {"A.TXT", "\x8E.TXT"};
  // Time word, then date word: 7 hours, 8 minutes and 5 units of two seconds, then 1980 + 40,
  // month 5, day 6, which gives 2020-05-06 07:08:10.
  store.files["C:\\README.TXT"] = {"read me\r\n", (7 << 11) | (8 << 5) | 5, (40 << 9) | (5 << 5) | 6};
  // The length is given because the content starts with a zero byte, where a plain literal would
  // end.
  store.files["C:\\TODO.TXT"] = {std::string("\x00\x1A\xFF\r\n", 5), 0, 0};  // no date: the two words
  store.files["C:\\NOTES\\A.TXT"] = {"", 0, (47 << 9) | (1 << 5) | 3};
  store.files["C:\\NOTES\\\x8E.TXT"] = {std::string(3000, 'x')};

  Backup backup = BackUp(store, pc.Root(), {"C:\\*.*", "c:\\*.txt", "C:\\NOTES\\"});
  EXPECT_EQ(backup.exit_code, 0) << backup.err;
  EXPECT_EQ(backup.err, "");
  EXPECT_EQ(SetFiles(backup.set), (std::vector<std::string>{"C/NOTES/A.TXT", "C/NOTES/Ä.TXT", "C/README.TXT",
                                                            "C/TODO.TXT", "MANIFEST.txt", "SHA256SUMS"}));
  EXPECT_EQ(ReadAll(backup.set + "/C/TODO.TXT"), store.files["C:\\TODO.TXT"].bytes) << "bytes as they came";
  struct stat info {};
  ASSERT_EQ(stat((backup.set + "/C/README.TXT").c_str(), &info), 0);
  EXPECT_EQ(info.st_mtime, handheld::HostTimeOf({(7 << 11) | (8 << 5) | 5, (40 << 9) | (5 << 5) | 6}).tv_sec);
  ASSERT_EQ(stat(backup.set.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0700u);

  const handheld::backup::Manifest& manifest = backup.manifest;
  EXPECT_TRUE(manifest.complete);
  // Patterns are recorded in their full form: the lower-case one in capitals, the bare folder with
  // *.* added.
  EXPECT_EQ(manifest.patterns, (std::vector<std::string>{"C:\\*.*", "C:\\*.TXT", "C:\\NOTES\\*.*"}));
  EXPECT_EQ(manifest.port, "sim");
  // Six listed names make four files, in the order they were first listed, so index 3 is the last
  // name of the third pattern.
  ASSERT_EQ(manifest.files.size(), 4u) << "each file once";
  EXPECT_EQ(manifest.files[0].dos_path, "C:\\README.TXT");
  EXPECT_EQ(handheld::backup::StampText(manifest.files[0].stamp), "2020-05-06 07:08:10");
  EXPECT_EQ(handheld::backup::StampText(manifest.files[1].stamp), "0x0000 0x0000");
  EXPECT_EQ(manifest.files[3].dos_path, "C:\\NOTES\\Ä.TXT");
  EXPECT_EQ(manifest.files[3].size, 3000u);
  EXPECT_TRUE(manifest.absent.empty());
  EXPECT_EQ(CheckSums(backup.set), 0);
  // 9 + 5 + 0 + 3000 bytes; the empty file counts as backed up.
  EXPECT_NE(backup.out.find(": 4 files, 4 backed up (3014 bytes); the set is complete"), std::string::npos)
      << backup.out;
}

TEST(BackupTest, AFileThatCannotBeFetchedIsSaidAndTheSetIsIncomplete) {
  TempFolder pc;
  memory_handheld::Store store;
  // GONE.TXT is listed first but has no entry in store.files, so KEPT.TXT also shows that the
  // backup goes on after a missing file.
  store.listings["C:\\*.*"] = {"GONE.TXT", "KEPT.TXT"};
  store.files["C:\\KEPT.TXT"] = {"kept"};
  Backup backup = BackUp(store, pc.Root(), {});
  EXPECT_EQ(backup.exit_code, 5);
  EXPECT_NE(backup.err.find("File not found on the handheld: C:\\GONE.TXT"), std::string::npos) << backup.err;
  ASSERT_EQ(backup.manifest.files.size(), 1u);
  ASSERT_EQ(backup.manifest.absent.size(), 1u);
  EXPECT_EQ(backup.manifest.absent[0].path, "C:\\GONE.TXT");
  EXPECT_EQ(backup.manifest.absent[0].reason, "not found on the handheld");
  EXPECT_FALSE(backup.manifest.complete);
  // The word may not occur at all, not even inside "incomplete".
  EXPECT_EQ(ReadAll(backup.set + "/MANIFEST.txt").find("complete"), std::string::npos);
  EXPECT_EQ(CheckSums(backup.set), 0);
}

// A drive without its card lists nothing, as an empty one does: the set is
// what the handheld gave, complete, and the empty pattern is said.
TEST(BackupTest, APatternThatMatchesNothingIsSaidAndTheSetStaysComplete) {
  TempFolder pc;
  memory_handheld::Store store;
  // A:\*.* gets no listing here and an empty one in the next test; both must end in the same
  // message.
  store.listings["C:\\*.*"] = {"KEPT.TXT"};
  store.files["C:\\KEPT.TXT"] = {"kept"};
  Backup backup = BackUp(store, pc.Root(), {"A:\\*.*", "C:\\*.*"});
  EXPECT_EQ(backup.exit_code, 0) << backup.err;
  EXPECT_EQ(backup.err, "no file matches A:\\*.*\r\n");
  ASSERT_EQ(backup.manifest.files.size(), 1u);
  EXPECT_TRUE(backup.manifest.absent.empty());
  EXPECT_TRUE(backup.manifest.complete);
  EXPECT_NE(backup.out.find("the set is complete"), std::string::npos) << backup.out;
}

// A set of no files still has sums for sha256sum -c: the manifest's own
// line, so that a manifest changed after the backup is caught too.
TEST(BackupTest, TheSumsOfASetWithoutFilesCheckTheManifest) {
  TempFolder pc;
  memory_handheld::Store store;
  store.listings["A:\\*.*"] = {};
  Backup backup = BackUp(store, pc.Root(), {"A:\\*.*"});
  EXPECT_EQ(backup.err, "no file matches A:\\*.*\r\n");
  EXPECT_TRUE(backup.manifest.files.empty());
  EXPECT_EQ(SetFiles(backup.set), (std::vector<std::string>{"MANIFEST.txt", "SHA256SUMS"}));
  const std::string sums = ReadAll(backup.set + "/SHA256SUMS");
  // Exactly one line: 64 hexadecimal digits, two spaces, the 12 letters of MANIFEST.txt and a
  // newline.
  EXPECT_TRUE(sums.ends_with("  MANIFEST.txt\n") && sums.size() == 64 + 15) << sums;
  EXPECT_EQ(CheckSums(backup.set), 0);
  // The temporary stream closes at the end of this statement, so the added line is on disk before
  // the sums are checked.
  std::ofstream(backup.set + "/MANIFEST.txt", std::ios::app) << "# note: added later\n";
  EXPECT_NE(CheckSums(backup.set), 0) << "a changed manifest passes sha256sum -c";
}

TEST(BackupTest, AHostileListingIsConfinedToTheSetAndSaidInHexadecimal) {
  TempFolder pc;
  pc.AddFolder("sets");
  memory_handheld::Store store;
  store.listings["C:\\*.*"] = {"../../ESCAPE", "..",          ".",          "A/B",  "..\\X",   "BAD\x1B[2J.TXT",
                               "TWO\nLINES",   "readme.txt", "README.TXT", "C:X", "\x8E.TXT", ""};
  for (const char* name : {"../../ESCAPE", "..\\X", "readme.txt", "README.TXT", "\x8E.TXT"}) {
    // The escaping names do have files behind them, so their absence from the set comes from the
    // name check and not from a failed fetch. Both spellings of readme.txt share one upper-case
    // key.
    store.files[platform::dos::UpperAscii(std::string("C:\\") + name)] = {name};
  }
  Backup backup = BackUp(store, pc.Path("sets"), {});
  EXPECT_EQ(backup.exit_code, 2) << "a listed name that cannot be a PC file's";
  EXPECT_EQ(SetFiles(backup.set), (std::vector<std::string>{"C/readme.txt", "C/Ä.TXT", "MANIFEST.txt", "SHA256SUMS"}));
  // Counted from the parent folder, so a file written beside or above the set would raise the
  // number.
  EXPECT_EQ(SetFiles(pc.Root()).size(), 4u) << "nothing outside the set";
  std::vector<std::string> absent;
  for (const auto& line : backup.manifest.absent) absent.push_back(line.path + ": " + line.reason);
  // Refused names appear as the hexadecimal of their bytes, ".." as 2E2E and the empty name as
  // nothing after "hex:". Of two names differing only in case, the first listed is kept.
  EXPECT_EQ(absent, (std::vector<std::string>{
                        "hex:2E2E2F2E2E2F455343415045: not a plain DOS name",
                        "hex:2E2E: not a plain DOS name",
                        "hex:2E: not a plain DOS name",
                        "hex:412F42: not a plain DOS name",
                        "hex:2E2E5C58: not a plain DOS name",
                        "hex:4241441B5B324A2E545854: not a plain DOS name",
                        "hex:54574F0A4C494E4553: not a plain DOS name",
                        "C:\\README.TXT: the same name as C:\\readme.txt in another case",
                        "hex:433A58: not a plain DOS name",
                        "hex:: not a plain DOS name",
                    }));
  EXPECT_FALSE(backup.manifest.complete);
  for (const std::string* text : {&backup.err, &backup.out}) {
    // Read as unsigned char, so that the bytes of a UTF-8 Ä count as above 0x20 and only control
    // characters fail.
    for (unsigned char c : *text) EXPECT_TRUE(c >= 0x20 || c == '\r' || c == '\n') << "byte " << int(c);
  }
  EXPECT_NE(backup.err.find("hex:4241441B5B324A2E545854: not fetched"), std::string::npos) << backup.err;
  EXPECT_EQ(CheckSums(backup.set), 0);
}

// The real ft, over the simulated handheld in its own process and over the
// simulated adapter board: the set, its manifest read back, its sums checked.
TEST(BackupTest, FtBacksUpOverTheSimulatedHandheldAndTheSimulatedBoard) {
  TempFolder root;
  root.AddFile("store/README.TXT", "read me");
  root.AddFile("store/NOTES/TODO.TXT", "todo");
  root.AddFolder("sets");
  adapter_sim::StoreHandheld board_handheld(root.Path("store"));
  adapter_sim::BoardSimulator board(board_handheld, {});
  std::string error;
  ASSERT_TRUE(board.Start(error)) << error;
  // The first environment gives ft the store itself, the second the board's device, behind which
  // the same store is served; both runs must report the same 7 + 4 bytes.
  const ft_child::Env ports[] = {{{"FT_STORE", root.Path("store")}},
                                 {{"FT_PORT", "serial:" + board.DevicePath()}, {"FT_TIMEOUT", "3"}}};
  for (const ft_child::Env& env : ports) {
    ft_child::Outcome run =
        ft_child::Run({"--backup", root.Path("sets"), "C:\\*.*", "C:\\NOTES\\*.*"}, root.Root(), env);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.out.find("C:\\NOTES\\TODO.TXT backed up (4 bytes)\r\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("2 files, 2 backed up (11 bytes); the set is complete"), std::string::npos) << run.out;
  }
  std::vector<std::string> sets;
  for (const auto& entry : fs::directory_iterator(root.Path("sets"))) sets.push_back(entry.path().string());
  ASSERT_EQ(sets.size(), 2u) << "a set each, never one added to";
  for (const std::string& set : sets) {
    handheld::backup::Manifest manifest;
    ASSERT_TRUE(handheld::backup::ReadManifest(set, manifest, error)) << error;
    EXPECT_TRUE(manifest.complete);
    EXPECT_EQ(manifest.files.size(), 2u);
    EXPECT_EQ(ReadAll(set + "/C/NOTES/TODO.TXT"), "todo");
    EXPECT_EQ(CheckSums(set), 0);
  }
}

TEST(BackupTest, APatternThatLeavesItsFolderIsRefusedBeforeThePortIsOpened) {
  TempFolder root;
  for (const char* pattern : {"C:\\..\\*.*", "C:\\NOTES\\..\\*.*", "C:\\A/B\\*.*", "X"}) {
    std::vector<std::string> args = {"--backup", root.Root(), "C:\\*.*", pattern};
    // "X" is no pattern but a mark for the case of --backup with nothing after it. In the other
    // cases a good pattern comes first, and the bad one still stops the whole run.
    if (std::string(pattern) == "X") args = {"--backup"};
    // No one listens on this socket, so exit code 2 and an empty folder have to come from the
    // argument check.
    ft_child::Outcome run = ft_child::Run(args, root.Root(), {{"FT_PORT", "unix:" + root.Path("nobody.sock")}});
    EXPECT_EQ(run.exit_code, 2) << pattern << ": " << run.err;
  }
  EXPECT_TRUE(fs::is_empty(root.Root())) << "no set made";
}

}  // namespace
