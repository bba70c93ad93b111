// ft moving text files: off unless FT_TEXT or --text asks, then each file of
// the text types converted between the handheld's code page 437 with CR LF
// and the PC's UTF-8 with LF; a file that is not text moves as it is, one
// with a character the handheld lacks is not sent at all. The real ft, on
// temporary folders, over the simulated handheld.

#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ft_child.h"
#include "host_files.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using Env = ft_child::Env;
using Seen = ft_child::Outcome;

// A note as the handheld writes it, and the same note as the PC does.
const std::string kHandheldNote = "Caf\x82 \xDA\xC4\xBF\r\n\xB3 \x9C" "5 \xB3\r\n\x1A";
const std::string kPcNote = "Café ┌─┐\n│ £5 │\n";
// The handheld's note without its Ctrl-Z: what a send of kPcNote stores.
const std::string kHandheldNoteSent = kHandheldNote.substr(0, kHandheldNote.size() - 1);
static_assert(sizeof "Caf\x82 \xDA\xC4\xBF\r\n\xB3 \x9C" "5 \xB3\r\n\x1A" - 1 == 19);
static_assert(sizeof "Café ┌─┐\n│ £5 │\n" - 1 == 28);

class FtTextTest : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(work_);
    fs::create_directories(store_);
  }

  Seen Ft(const std::vector<std::string>& args, const Env& env = {}) {
    Env full = {{"QUORVEL_DRIVES", "C=" + pc_.string()}, {"FT_STORE", store_.string()}};
    full.insert(full.end(), env.begin(), env.end());
    return ft_child::Run(args, work_.string(), full, std::chrono::seconds(30));
  }

  std::set<std::string> StoreNames() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(store_)) names.insert(entry.path().filename().string());
    return names;
  }

  test_support::TempFolder folder_{test_support::MemoryBackedBase()};
  fs::path root_ = folder_.Root();
  fs::path pc_ = root_ / "pc";
  fs::path work_ = pc_ / "work";
  fs::path store_ = root_ / "store";
};

// FT_TEXT unset or off, or --binary over FT_TEXT=on: the bytes as they are,
// both ways. On: the text types only, unless --text takes every file.
TEST_F(FtTextTest, WhoseFilesAreConverted) {
  struct Case {
    Env env;
    std::vector<std::string> before;  // --text, --binary or nothing
    const char* name;
    bool converted;
  };
  const Case cases[] = {
      {{}, {}, "NOTE.TXT", false},
      {{{"FT_TEXT", "off"}}, {}, "NOTE.TXT", false},
      {{{"FT_TEXT", "NO"}}, {}, "NOTE.TXT", false},
      {{{"FT_TEXT", "on"}}, {}, "NOTE.TXT", true},
      {{{"FT_TEXT", "Yes"}}, {}, "READ.ME", true},
      {{{"FT_TEXT", "1"}}, {}, "NOTE.DAT", false},
      {{{"FT_TEXT", "true"}, {"FT_TEXT_TYPES", "dat"}}, {}, "NOTE.DAT", true},
      {{{"FT_TEXT", "true"}, {"FT_TEXT_TYPES", "dat"}}, {}, "NOTE.TXT", false},
      {{}, {"--text"}, "NOTE.DAT", true},
      {{{"FT_TEXT", "off"}}, {"--text"}, "NOTES", true},
      {{{"FT_TEXT", "on"}}, {"--binary"}, "NOTE.TXT", false},
  };
  for (const Case& c : cases) {
    std::string name = c.name;
    SCOPED_TRACE(testing::PrintToString(c.before) + " " + name + " " + testing::PrintToString(c.env));
    fs::remove_all(store_);
    fs::remove_all(work_);
    fs::create_directories(store_);
    fs::create_directories(work_);

    WriteFile(store_ / name, kHandheldNote);
    std::vector<std::string> fetch = c.before;
    fetch.insert(fetch.end(), {"/R", name});
    Seen fetched = Ft(fetch, c.env);
    ASSERT_EQ(fetched.exit_code, 0) << fetched.err;
    EXPECT_EQ(ReadAll(work_ / name), c.converted ? kPcNote : kHandheldNote);
    EXPECT_EQ(fetched.out, c.converted ? name + " received from the simulated handheld (19 bytes, 28 on the PC) as text\r\n"
                                       : name + " received from the simulated handheld (19 bytes)\r\n");

    fs::remove(store_ / name);
    WriteFile(work_ / name, kPcNote);
    std::vector<std::string> send = c.before;
    send.insert(send.end(), {"/T", name});
    Seen sent = Ft(send, c.env);
    ASSERT_EQ(sent.exit_code, 0) << sent.err;
    EXPECT_EQ(ReadAll(store_ / name), c.converted ? kHandheldNoteSent : kPcNote);
    EXPECT_EQ(sent.out, c.converted ? name + " sent to the simulated handheld (18 bytes, 28 on the PC) as text\r\n"
                                    : name + " sent to the simulated handheld (28 bytes)\r\n");
  }
}

// A converted file keeps the handheld's date, and a PC file that already
// holds the converted text is no overwrite question (without a terminal,
// one would keep the file: exit 8).
TEST_F(FtTextTest, AFetchedTextKeepsTheDateAndIsComparedConverted) {
  WriteFile(store_ / "NOTE.TXT", kHandheldNote);
  test_support::SetLocalTime((store_ / "NOTE.TXT").string(), 2026, 3, 14, 9, 26, 52);
  Seen first = Ft({"/R", "NOTE.TXT"}, {{"FT_TEXT", "on"}});
  ASSERT_EQ(first.exit_code, 0) << first.err;
  EXPECT_EQ(fs::last_write_time(work_ / "NOTE.TXT"), fs::last_write_time(store_ / "NOTE.TXT"));

  Seen again = Ft({"/R", "NOTE.TXT"}, {{"FT_TEXT", "on"}});
  EXPECT_EQ(again.exit_code, 0) << again.err;
  EXPECT_EQ(ReadAll(work_ / "NOTE.TXT"), kPcNote);

  WriteFile(work_ / "NOTE.TXT", "a note of the PC's own\n");
  Seen kept = Ft({"/R", "NOTE.TXT"}, {{"FT_TEXT", "on"}});
  EXPECT_EQ(kept.exit_code, 8) << kept.err;
  EXPECT_EQ(ReadAll(work_ / "NOTE.TXT"), "a note of the PC's own\n");
}

// Not text in the writing side's way: moved as it is, and the line says so.
TEST_F(FtTextTest, AFileThatIsNotTextMovesAsItIs) {
  const std::string unix_lines = "one\ntwo\n";  // LF alone: not the handheld's text
  WriteFile(store_ / "UNIX.TXT", unix_lines);
  Seen fetched = Ft({"/R", "UNIX.TXT"}, {{"FT_TEXT", "on"}});
  ASSERT_EQ(fetched.exit_code, 0) << fetched.err;
  EXPECT_EQ(ReadAll(work_ / "UNIX.TXT"), unix_lines);
  EXPECT_EQ(fetched.out, "UNIX.TXT received from the simulated handheld (8 bytes), fetched as it is: not text\r\n");

  const std::string dos_lines = "one\r\ntwo\r\n";  // any CR: not the PC's text
  const std::string latin1 = "caf\xE9\n";          // not UTF-8
  WriteFile(work_ / "DOS.TXT", dos_lines);
  WriteFile(work_ / "LATIN.TXT", latin1);
  Seen dos = Ft({"/T", "DOS.TXT"}, {{"FT_TEXT", "on"}});
  ASSERT_EQ(dos.exit_code, 0) << dos.err;
  EXPECT_EQ(ReadAll(store_ / "DOS.TXT"), dos_lines);
  EXPECT_EQ(dos.out, "DOS.TXT sent to the simulated handheld (10 bytes), sent as it is: not text\r\n");
  Seen latin = Ft({"--text", "/T", "LATIN.TXT"});
  ASSERT_EQ(latin.exit_code, 0) << latin.err;
  EXPECT_EQ(ReadAll(store_ / "LATIN.TXT"), latin1);
}

// A character that code page 437 has no byte for: nothing reaches the
// handheld, not even a file of the name that was there before is touched.
TEST_F(FtTextTest, ACharacterTheHandheldLacksSendsNothing) {
  std::string note;
  for (int line = 1; line < 12; ++line) note += "line " + std::to_string(line) + " é\n";
  note += "costs 5 €\n";
  WriteFile(work_ / "NOTES.TXT", note);
  WriteFile(work_ / "FACE.TXT", "hello ☺\n");
  WriteFile(store_ / "FACE.TXT", "the handheld's own");
  struct Case {
    const char* name;
    std::string err;
  } cases[] = {
      {"NOTES.TXT", "NOTES.TXT: line 12 has a character the handheld cannot store as text (U+20AC): not sent\r\n"},
      {"FACE.TXT", "FACE.TXT: line 1 has a character the handheld cannot store as text (U+263A): not sent\r\n"},
  };
  for (const Case& c : cases) {
    Seen refused = Ft({"/T", c.name}, {{"FT_TEXT", "on"}, {"FT_OVERWRITE", "yes"}});
    EXPECT_EQ(refused.exit_code, 1) << c.name;
    EXPECT_EQ(refused.err, c.err);
    EXPECT_EQ(refused.out, "");
  }
  EXPECT_EQ(StoreNames(), std::set<std::string>{"FACE.TXT"});
  EXPECT_EQ(ReadAll(store_ / "FACE.TXT"), "the handheld's own");
  // As it is, the same file goes.
  EXPECT_EQ(Ft({"--binary", "/T", "NOTES.TXT"}, {{"FT_TEXT", "on"}}).exit_code, 0);
  EXPECT_EQ(ReadAll(store_ / "NOTES.TXT"), note);
}

// The 32 MiB the handheld holds at most count its text: a PC file that
// grows past them with its CRs is not sent, one that shrinks below them
// from three bytes a letter to one is.
TEST_F(FtTextTest, TheLimitIsOnTheHandheldsLength) {
  const std::size_t kLimit = 32u << 20;
  WriteFile(work_ / "LINES.TXT", std::string(kLimit / 2 + 1, '\n'));
  Seen refused = Ft({"/T", "LINES.TXT"}, {{"FT_TEXT", "on"}});
  EXPECT_EQ(refused.exit_code, 9);
  EXPECT_EQ(refused.err, "LINES.TXT is larger than 32 MiB as text: not sent\r\n");
  EXPECT_TRUE(StoreNames().empty());

  std::string boxes;
  for (std::size_t i = 0; i < kLimit / 3 + 1; ++i) boxes += "│";
  ASSERT_GT(boxes.size(), kLimit);
  WriteFile(work_ / "BOXES.TXT", boxes);
  Seen sent = Ft({"/T", "BOXES.TXT"}, {{"FT_TEXT", "on"}});
  ASSERT_EQ(sent.exit_code, 0) << sent.err;
  EXPECT_EQ(fs::file_size(store_ / "BOXES.TXT"), kLimit / 3 + 1);
  EXPECT_EQ(ReadAll(store_ / "BOXES.TXT"), std::string(kLimit / 3 + 1, '\xB3'));
  // As it is, it is over the limit.
  EXPECT_EQ(Ft({"--binary", "/T", "BOXES.TXT"}, {{"FT_OVERWRITE", "yes"}}).exit_code, 9);
}

// Each file of a run of several is judged on its own: by its type, by
// whether it is text, and a refused one stops none of the others.
TEST_F(FtTextTest, EveryFileOfARunMovesAsTextOnItsOwn) {
  const std::string unix_lines = "one\ntwo";
  WriteFile(store_ / "NOTE.TXT", kHandheldNote);
  WriteFile(store_ / "DATA.DAT", kHandheldNote);
  WriteFile(store_ / "UNIX.TXT", unix_lines);
  Seen by_type = Ft({"/R", "NOTE.TXT", "DATA.DAT", "UNIX.TXT"}, {{"FT_TEXT", "on"}});
  ASSERT_EQ(by_type.exit_code, 0) << by_type.err;
  EXPECT_EQ(ReadAll(work_ / "NOTE.TXT"), kPcNote);
  EXPECT_EQ(ReadAll(work_ / "DATA.DAT"), kHandheldNote);
  EXPECT_EQ(ReadAll(work_ / "UNIX.TXT"), unix_lines);
  EXPECT_EQ(by_type.out,
            "NOTE.TXT received from the simulated handheld (19 bytes, 28 on the PC) as text\r\n"
            "DATA.DAT received from the simulated handheld (19 bytes)\r\n"
            "UNIX.TXT received from the simulated handheld (7 bytes), fetched as it is: not text\r\n"
            "3 files: 3 received\r\n");

  fs::remove_all(work_);
  fs::create_directories(work_);
  Seen every = Ft({"--text", "/R", "C:\\*.*"});
  ASSERT_EQ(every.exit_code, 0) << every.err;
  EXPECT_EQ(ReadAll(work_ / "NOTE.TXT"), kPcNote);
  EXPECT_EQ(ReadAll(work_ / "DATA.DAT"), kPcNote);
  EXPECT_EQ(ReadAll(work_ / "UNIX.TXT"), unix_lines);

  fs::remove_all(store_);
  fs::create_directories(store_);
  WriteFile(work_ / "EURO.TXT", "one\n5 €\n");
  Seen sent = Ft({"--text", "/T", "NOTE.TXT", "EURO.TXT", "DATA.DAT"});
  EXPECT_EQ(sent.exit_code, 1);
  EXPECT_EQ(sent.err, "EURO.TXT: line 2 has a character the handheld cannot store as text (U+20AC): not sent\r\n");
  EXPECT_EQ(StoreNames(), (std::set<std::string>{"NOTE.TXT", "DATA.DAT"}));
  EXPECT_EQ(ReadAll(store_ / "NOTE.TXT"), kHandheldNoteSent);
  EXPECT_EQ(ReadAll(store_ / "DATA.DAT"), kHandheldNoteSent);
  EXPECT_NE(sent.out.find("3 files: 2 sent, 1 not: EURO.TXT has a character the handheld cannot store as text\r\n"),
            std::string::npos)
      << sent.out;
}

// Backups, verifies and restores keep the handheld's bytes whatever FT_TEXT
// says: a set is the handheld's files as they are.
TEST_F(FtTextTest, SetsNeverConvert) {
  WriteFile(store_ / "NOTE.TXT", kHandheldNote);
  fs::create_directories(root_ / "sets");
  const Env on = {{"FT_TEXT", "on"}};
  Seen backup = Ft({"--backup", (root_ / "sets").string()}, on);
  ASSERT_EQ(backup.exit_code, 0) << backup.err;
  fs::path set = fs::directory_iterator(root_ / "sets")->path();
  EXPECT_EQ(ReadAll(set / "C" / "NOTE.TXT"), kHandheldNote);
  EXPECT_EQ(Ft({"--verify", set.string()}, on).exit_code, 0);
  fs::remove(store_ / "NOTE.TXT");
  Seen restore = Ft({"--restore", set.string()}, on);
  ASSERT_EQ(restore.exit_code, 0) << restore.err;
  EXPECT_EQ(ReadAll(store_ / "NOTE.TXT"), kHandheldNote);
}

// A setting ft does not take, and the switches before a command that moves
// no file: exit 2 with the reason, nothing moved.
TEST_F(FtTextTest, RefusedSettingsAndSwitches) {
  WriteFile(work_ / "NOTE.TXT", kPcNote);
  const std::string usage =
      "Usage: FT /T pcfile [name] | FT /R name | FT [mask] /L | ft --serve unix:PATH | ft --probe [PORT] | "
      "ft --help\r\n";
  struct Case {
    std::vector<std::string> args;
    Env env;
    std::string err;
  } cases[] = {
      {{"/T", "NOTE.TXT"}, {{"FT_TEXT", "maybe"}},
       "FT_TEXT must be on or off (1/0, yes/no, y/n, true/false, on/off), not \"maybe\"\r\n"},
      {{"/L"}, {{"FT_TEXT", "2"}}, "FT_TEXT must be on or off (1/0, yes/no, y/n, true/false, on/off), not \"2\"\r\n"},
      {{"/T", "NOTE.TXT"}, {{"FT_TEXT", "on"}, {"FT_TEXT_TYPES", ".TXT"}},
       "FT_TEXT_TYPES must be types such as TXT,DOC,ME separated by commas, not \".TXT\"\r\n"},
      {{"--text", "/L"}, {}, "--text applies to /T and /R\r\n" + usage},
      {{"--binary", "*.*", "/L"}, {}, "--binary applies to /T and /R\r\n" + usage},
      {{"--text", "--probe"}, {}, "--text applies to /T and /R\r\n" + usage},
      {{"--text", "--where"}, {}, "--text applies to /T and /R\r\n" + usage},
      {{"--text", "--serve", "unix:" + (root_ / "socket").string()}, {}, "--text applies to /T and /R\r\n" + usage},
      {{"--text", "--backup", (root_ / "sets").string()}, {}, "--text applies to /T and /R\r\n" + usage},
      {{"--binary", "--restore", (root_ / "sets").string()}, {}, "--binary applies to /T and /R\r\n" + usage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    Seen seen = Ft(c.args, c.env);
    EXPECT_EQ(seen.exit_code, 2);
    EXPECT_EQ(seen.err, c.err);
    EXPECT_EQ(seen.out, "");
  }
  EXPECT_TRUE(StoreNames().empty());
}

TEST_F(FtTextTest, HelpNamesTheSettingsAndTheSwitches) {
  Seen help = Ft({"--help"});
  EXPECT_EQ(help.exit_code, 0);
  for (const char* part : {"ft --text /T", "ft --binary /R", "FT_TEXT ", "FT_TEXT_TYPES", "TXT,DOC,BAT,INI,CSV,LOG,ME,1ST"}) {
    EXPECT_NE(help.out.find(part), std::string::npos) << part;
  }
}

}  // namespace
