// ft --verify and ft --restore on sets that ft --backup made: a handheld in
// memory changed between the two in every way a verify tells apart, a set
// damaged on the PC, a manifest that leads out of its set, a folder the
// handheld lacks; and the real ft giving a set back to an emptied
// simulated handheld over the simulated adapter board.
// Test label: threaded

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backup_command.h"
#include "board_simulator.h"
#include "dos_stamp.h"
#include "exit_codes.h"
#include "ft_child.h"
#include "manifest.h"
#include "memory_handheld.h"
#include "restore_command.h"
#include "sha256.h"
#include "store_handheld.h"
#include "temp_folder.h"
#include "verify_command.h"

namespace {

namespace fs = std::filesystem;
using test_support::TempFolder;

// What one command run in this process left behind: its exit code and its two output streams. The
// code stays -1 until the command has returned.
struct Said {
  int exit_code = -1;
  std::string out, err;
};

// Runs any callable that takes a Handheld& against the store in memory. The store is passed by
// reference, so what a restore writes into it can be examined by the test afterwards.
template <typename Command>
Said Over(memory_handheld::Store& store, Command command) {
  memory_handheld::Served served(store);
  handheld::Handheld far_end{served.link(), false, "memory"};
  Said said;
  // GoogleTest allows one capture of a stream at a time, so calls of Over must not be nested, and
  // both captures are ended before it returns.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  said.exit_code = command(far_end);
  said.out = testing::internal::GetCapturedStdout();
  said.err = testing::internal::GetCapturedStderr();
  return said;
}

// The one set that a backup of C:\*.* and C:\NOTES\*.* makes in folder.
std::string BackUp(memory_handheld::Store& store, const std::string& folder) {
  handheld::Settings settings;
  handheld::Command command{handheld::Action::kBackup};
  command.patterns = {"C:\\*.*", "C:\\NOTES\\*.*"};
  std::vector<handheld::backup::BackupPattern> patterns;
  std::string error;
  EXPECT_TRUE(handheld::SetPatterns(command, settings, patterns, error)) << error;
  // The result is dropped on purpose: with LEFT.TXT listed but not fetchable, a backup that falls
  // short is part of several tests.
  Over(store, [&](handheld::Handheld& far_end) { return handheld::BackupHandheld(far_end, settings, folder, patterns); });
  std::string set;
  // Keeps the path of the last entry seen, so the folder must hold nothing but the new set. A test
  // that keeps other things in its temporary folder has to pass a subfolder.
  for (const auto& entry : fs::directory_iterator(folder)) set = entry.path().string();
  return set;
}

Said Verify(memory_handheld::Store& store, const std::string& set) {
  return Over(store, [&](handheld::Handheld& far_end) { return handheld::VerifySet(far_end, {}, set); });
}

// Without arguments every file of the set is taken up; with them, only the files that match one of
// the patterns.
Said Restore(memory_handheld::Store& store, const std::string& set, std::vector<std::string> arguments = {}) {
  handheld::Settings settings;
  handheld::Command command{handheld::Action::kRestore};
  command.patterns = std::move(arguments);
  std::vector<handheld::backup::BackupPattern> patterns;
  std::string error;
  EXPECT_TRUE(handheld::SetPatterns(command, settings, patterns, error)) << error;
  return Over(store, [&](handheld::Handheld& far_end) { return handheld::RestoreSet(far_end, settings, set, patterns); });
}

// Makes the file longer, so that its size alone no longer agrees with the manifest.
void Append(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out << text;
}

// One byte of the file changed, its size the same.
void FlipFirstByte(const std::string& path) {
  std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
  char first = 0;
  file.get(first);
  // Goes back to the byte just read. A file stream also needs a seek between reading and writing.
  file.seekp(0);
  file.put(static_cast<char>(first ^ 1));
}

memory_handheld::Store Handheld() {
  memory_handheld::Store store;
  // A listing and the files behind it are set separately, which lets a test list a name that has
  // no file, or drop a file from both.
  store.listings["C:\\*.*"] = {"SAME.TXT", "BYTES.TXT", "DATE.TXT", "SIZE.TXT", "GONE.TXT", "DAMAGED.TXT", "LEFT.TXT"};
  store.listings["C:\\NOTES\\*.*"] = {"TODO.TXT"};
  for (const char* path : {"C:\\SAME.TXT", "C:\\BYTES.TXT", "C:\\DATE.TXT", "C:\\SIZE.TXT", "C:\\GONE.TXT",
                           "C:\\DAMAGED.TXT", "C:\\NOTES\\TODO.TXT"}) {
    // Time and date are packed in the DOS way. The date is 47 years after 1980, month 1, day 3:
    // 2027-01-03. The time 0x1234 splits into hour 2, minute 17 and 20 units of two seconds:
    // 02:17:40.
    store.files[path] = {std::string("bytes of ") + path, 0x1234, (47 << 9) | (1 << 5) | 3};
  }
  store.folders.insert("C:\\NOTES\\");
  return store;  // LEFT.TXT is listed but cannot be fetched: a "!" line
}

TEST(VerifyTest, ASetJustMadeIsTheSame) {
  TempFolder pc;
  memory_handheld::Store store = Handheld();
  store.files["C:\\LEFT.TXT"] = {"here"};
  std::string set = BackUp(store, pc.Root());
  Said said = Verify(store, set);
  EXPECT_EQ(said.exit_code, 0) << said.out << said.err;
  EXPECT_NE(said.out.find("C:\\NOTES\\TODO.TXT: the same\r\n"), std::string::npos) << said.out;
  EXPECT_NE(said.out.find(": 8 files: 8 the same\r\n"), std::string::npos) << said.out;
  EXPECT_EQ(said.out.find("incomplete"), std::string::npos);
}

TEST(VerifyTest, EachKindOfDifferenceIsFoundAndCounted) {
  TempFolder pc;
  memory_handheld::Store store = Handheld();
  std::string set = BackUp(store, pc.Root());
  // Each change touches one property where it can: here a byte with the size kept, next the time
  // by one unit (two seconds) with the bytes kept. The added "!" necessarily changes size and
  // bytes together.
  store.files["C:\\BYTES.TXT"].bytes[0] ^= 1;
  store.files["C:\\DATE.TXT"].time += 1;
  store.files["C:\\SIZE.TXT"].bytes += "!";
  store.files.erase("C:\\GONE.TXT");
  // GONE.TXT leaves the listing as well as the files, and NEW.TXT joins it. LEFT.TXT stays listed
  // and now has a file, but the set has no copy to compare, so it is counted as not in the set
  // rather than as new.
  store.listings["C:\\*.*"] = {"SAME.TXT", "BYTES.TXT", "DATE.TXT", "SIZE.TXT", "DAMAGED.TXT", "LEFT.TXT", "NEW.TXT"};
  store.files["C:\\NEW.TXT"] = {"new"};
  store.files["C:\\LEFT.TXT"] = {"there now"};
  Append(set + "/C/DAMAGED.TXT", "x");  // the copy on the PC damaged

  Said said = Verify(store, set);
  EXPECT_EQ(said.exit_code, handheld::kExitNotTheSame) << said.err;
  // The whole output is compared, so the order is checked too: first the files the set holds, then
  // those only the handheld has. The counts add up to the nine files: 2 + 3 + 1 + 1 + 1 + 1.
  EXPECT_EQ(said.out, set + " is an incomplete set: what it holds is verified\r\n"
                            "C:\\SAME.TXT: the same\r\n"
                            "C:\\BYTES.TXT: changed (bytes)\r\n"
                            "C:\\DATE.TXT: changed (date)\r\n"
                            "C:\\SIZE.TXT: changed (size, bytes)\r\n"
                            "C:\\GONE.TXT: missing on the handheld\r\n"
                            "C:\\DAMAGED.TXT: damaged in the set (its size is not the manifest's)\r\n"
                            "C:\\NOTES\\TODO.TXT: the same\r\n"
                            "C:\\LEFT.TXT: not in the set\r\n"
                            "C:\\NEW.TXT: new on the handheld\r\n" +
                        set + ": 9 files: 2 the same, 3 changed, 1 missing on the handheld, 1 new on the handheld, "
                              "1 damaged in the set, 1 not in the set; the set is incomplete\r\n");
}

TEST(RestoreTest, ADamagedFileAndAPathOutOfTheSetAreRefusedAndTheRestSent) {
  TempFolder pc;
  pc.AddFile("outside/SECRET.TXT", "secret");
  memory_handheld::Store store = Handheld();
  store.files["C:\\LEFT.TXT"] = {"left"};
  // The set gets a folder of its own, because BackUp takes whatever entry it finds and the root
  // already holds "outside".
  std::string set = BackUp(store, pc.AddFolder("sets"));
  // The size still agrees with the manifest, so only the checksum can give this damage away.
  FlipFirstByte(set + "/C/DAMAGED.TXT");
  // A manifest that leads out of its set, by its path and by a link in the layout.
  fs::remove(set + "/C/SAME.TXT");
  fs::create_symlink(pc.Path("outside/SECRET.TXT"), set + "/C/SAME.TXT");
  std::string manifest = pc.ReadFile(fs::relative(set + "/MANIFEST.txt", pc.Root()).string());
  // The checksum is that of empty input and would not fit the six bytes of "secret", yet the
  // refusal expected below is for the path, not for damage.
  std::string line = handheld::backup::Sha256Hex({}) + "  6 2027-01-03 00:00:00 C:\\..\\..\\outside\\SECRET.TXT\n";
  // The line goes in ahead of the first "complete" in the manifest; if the word were not there,
  // insert would throw.
  manifest.insert(manifest.find("complete"), line);
  fs::remove(set + "/MANIFEST.txt");
  pc.AddFile(fs::relative(set + "/MANIFEST.txt", pc.Root()).string(), manifest);

  memory_handheld::Store empty;
  empty.folders.insert("C:\\NOTES\\");
  Said said = Restore(empty, set);
  EXPECT_EQ(said.exit_code, handheld::kExitFailed);
  EXPECT_NE(said.err.find("C:\\DAMAGED.TXT: damaged in the set: not sent"), std::string::npos) << said.err;
  EXPECT_NE(said.err.find("C:\\SAME.TXT: damaged in the set: not sent"), std::string::npos) << said.err;
  EXPECT_NE(said.err.find("C:\\..\\..\\outside\\SECRET.TXT: a path that leads out of the set: refused"),
            std::string::npos)
      << said.err;
  // Eight files backed up and the line added by hand make nine. The flipped file, the link and the
  // path out of the set are the three refused.
  EXPECT_NE(said.out.find(": 9 files: 6 sent, 0 kept, 3 refused, 0 not stored\r\n"), std::string::npos) << said.out;
  std::vector<std::string> sent;
  for (const auto& [path, file] : empty.files) sent.push_back(path);
  // Listing everything the target holds shows that nothing refused reached it under any name. The
  // names stand in path order, not in the order of sending.
  EXPECT_EQ(sent, (std::vector<std::string>{"C:\\BYTES.TXT", "C:\\DATE.TXT", "C:\\GONE.TXT", "C:\\LEFT.TXT",
                                            "C:\\NOTES\\TODO.TXT", "C:\\SIZE.TXT"}));
  EXPECT_EQ(empty.files["C:\\NOTES\\TODO.TXT"].bytes, "bytes of C:\\NOTES\\TODO.TXT");
  EXPECT_EQ(empty.files["C:\\NOTES\\TODO.TXT"].time, 0x1234);
}

TEST(RestoreTest, AMissingFolderIsNamedAnExistingFileKeptAndPatternsChoose) {
  TempFolder pc;
  memory_handheld::Store store = Handheld();
  std::string set = BackUp(store, pc.Root());
  memory_handheld::Store target;  // no C:\NOTES; SAME.TXT there already
  target.files["C:\\SAME.TXT"] = {"other"};
  Said said = Restore(target, set, {"C:\\S*.TXT", "C:\\NOTES\\*.*"});
  // One file was kept and another could not be stored; the exit code reports the one that was
  // kept.
  EXPECT_EQ(said.exit_code, handheld::kExitNotOverwritten) << said.err;
  EXPECT_NE(said.err.find("C:\\NOTES\\TODO.TXT not stored: the handheld's disk is full or C:\\NOTES does not exist "
                          "there: make the folder on the handheld, then restore again"),
            std::string::npos)
      << said.err;
  EXPECT_NE(said.out.find(": 3 files: 1 sent, 1 kept, 0 refused, 1 not stored\r\n"), std::string::npos) << said.out;
  EXPECT_EQ(target.files["C:\\SAME.TXT"].bytes, "other");
  EXPECT_EQ(target.files["C:\\SIZE.TXT"].bytes, "bytes of C:\\SIZE.TXT");
  EXPECT_EQ(target.files.size(), 2u);
}

// The real ft: a backup of the simulated handheld, the handheld emptied
// and its folders made again, the set restored over the simulated board,
// then verified: every byte and date back.
TEST(RestoreTest, FtGivesASetBackToAnEmptiedHandheldOverTheSimulatedBoard) {
  TempFolder root;
  root.AddFile("store/README.TXT", "read me\r\n");
  // The length is given because the text begins with a NUL, which would otherwise end it at once.
  // 0x1A is the DOS end-of-file mark, so these bytes show that nothing on the way treats the file
  // as text.
  root.AddFile("store/NOTES/TODO.TXT", std::string("\x00\x1A\xFF", 3));
  // The seconds are even because a DOS stamp counts in steps of two; an odd second could not come
  // back unchanged.
  test_support::SetLocalTime(root.Path("store/README.TXT"), 2020, 5, 6, 7, 8, 10);
  test_support::SetLocalTime(root.Path("store/NOTES/TODO.TXT"), 2026, 12, 24, 18, 0, 0);
  root.AddFolder("sets");
  const ft_child::Env sim = {{"FT_STORE", root.Path("store")}};
  ft_child::Outcome backup = ft_child::Run({"--backup", root.Path("sets"), "C:\\*.*", "C:\\NOTES\\*.*"}, root.Root(), sim);
  ASSERT_EQ(backup.exit_code, 0) << backup.err;
  std::string set = fs::directory_iterator(root.Path("sets"))->path().string();

  fs::remove_all(root.Path("store"));
  root.AddFolder("store/NOTES");
  // Declared before the board that works on it, so it is destroyed after it.
  adapter_sim::StoreHandheld board_handheld(root.Path("store"));
  adapter_sim::BoardSimulator board(board_handheld, {});
  std::string error;
  ASSERT_TRUE(board.Start(error)) << error;
  // From here on ft is led to the board's device instead of the store folder, so what it writes
  // there must pass through the board.
  const ft_child::Env over_board = {{"FT_PORT", "serial:" + board.DevicePath()}, {"FT_TIMEOUT", "3"}};
  ft_child::Outcome restore = ft_child::Run({"--restore", set}, root.Root(), over_board);
  EXPECT_EQ(restore.exit_code, 0) << restore.err;
  EXPECT_NE(restore.out.find(": 2 files: 2 sent, 0 kept, 0 refused, 0 not stored\r\n"), std::string::npos)
      << restore.out;
  EXPECT_EQ(root.ReadFile("store/README.TXT"), "read me\r\n");
  EXPECT_EQ(root.ReadFile("store/NOTES/TODO.TXT"), std::string("\x00\x1A\xFF", 3));
  struct stat info {};
  ASSERT_EQ(stat(root.Path("store/NOTES/TODO.TXT").c_str(), &info), 0);
  std::tm local {};
  localtime_r(&info.st_mtime, &local);
  // The stamps were set in local time and are read back through localtime_r, whose years count
  // from 1900 and months from 0.
  EXPECT_EQ((std::vector<int>{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min}),
            (std::vector<int>{2026, 12, 24, 18, 0}));
  ASSERT_EQ(stat(root.Path("store/README.TXT").c_str(), &info), 0);
  localtime_r(&info.st_mtime, &local);
  EXPECT_EQ((std::vector<int>{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                              local.tm_sec}),
            (std::vector<int>{2020, 5, 6, 7, 8, 10}));
  // Verify fetches over the same board, so the restored files are also compared the way ft itself
  // sees them, not only on disk.
  ft_child::Outcome verify = ft_child::Run({"--verify", set}, root.Root(), over_board);
  EXPECT_EQ(verify.exit_code, 0) << verify.out << verify.err;
  EXPECT_NE(verify.out.find(": 2 files: 2 the same\r\n"), std::string::npos) << verify.out;
}

}  // namespace
