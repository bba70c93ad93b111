// The PC role against the handheld role over the in-process link, the
// handheld serving a store folder as drive C:.

// Test label: threaded

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "dos_stamp.h"
#include "dos_temp_folder.h"
#include "pc_role.h"
#include "role_test_support.h"
#include "simulated_handheld.h"

namespace {

using namespace handheld;
using protocol::Outcome;

// A missing or unreadable file gives an empty string, just as an empty file does. A test that
// expects "" therefore also needs NamesIn to show that the file is there.
std::string ReadAll(const std::string& path) {
  // Opened at its end, so that tellg() gives the size; the seek back to 0 must come before the
  // read, or nothing would be read.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  std::string content(static_cast<std::size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(content.data(), static_cast<std::streamsize>(content.size()));
  return content;
}

// Test data in which misplaced bytes show. i * 7 alone would repeat every 256 bytes; the step
// added after each 251 makes bytes 256 apart differ by 1 or 2, and bytes one data block (28672)
// apart by 114 or 115, so swapped or repeated blocks cannot compare equal.
std::string Pattern(std::size_t length) {
  // (i * 7 + i / 251) & 0xFF, counted up rather than divided for each byte.
  std::string data(length, '\0');
  std::size_t step = 0, run = 0;
  for (std::size_t i = 0; i < length; ++i) {
    data[i] = static_cast<char>((i * 7 + step) & 0xFF);
    // Bytes 0 to 250 are made with step 0; byte 251 is the first with step 1: 251 * 7 + 1 = 1758,
    // of which the low byte is 222.
    if (++run == 251) run = 0, ++step;
  }
  return data;
}

// Each test fills a store folder, opens a handheld on it and then drives the PC role through
// link(). The handheld exists only after Open or OpenOn, so neither link() nor Send may be used
// before.
class RolesTest : public testing::Test {
 protected:
  void Open(std::optional<std::uint64_t> limit = std::nullopt) { OpenOn(store_.Root(), limit); }
  void OpenOn(const std::string& store, std::optional<std::uint64_t> limit = std::nullopt) {
    handheld_.emplace(store, limit, std::chrono::seconds(5));
  }
  Link& link() { return handheld_->link(); }

  // Sends data from memory and answers the question about an existing file with overwrite. asked_
  // is reset here, so it counts the questions of the latest send alone.
  protocol::Result Send(const std::string& path, const std::string& data, bool overwrite = false,
                        std::uint16_t time = 0x6000, std::uint16_t date = 0x5A21) {
    MemorySource source(data);
    asked_ = 0;
    return protocol::SendFile(link(), path, {time, date, static_cast<std::uint32_t>(data.size())}, source,
                              [&] { ++asked_; return overwrite; }, nullptr);
  }

  // Declared before the handheld and so destroyed after it: the folder outlives the handheld that
  // Open puts on it.
  TempFolder store_;
  std::optional<simulated::InProcessHandheld> handheld_;
  int asked_ = 0;
};

TEST_F(RolesTest, ListGivesTheMatchingNamesOfAFolder) {
  store_.AddFile("b.txt", "b");
  store_.AddFile("A.TXT", "a");
  store_.AddFile("c.doc", "c");
  store_.AddFile(".ft-1-abcdef", "a temporary file");
  store_.AddFolder("SUB");
  store_.AddFile("SUB/INNER.TXT", "i");
  Open();
  struct Case {
    const char* pattern;
    std::vector<std::string> names;
  };
  // Names come back in upper case and in order, though b.txt was added first; the temporary file
  // and the folder SUB are left out. A missing folder, another drive and a path above the root
  // each give an empty list and still an ok result, not an error.
  const Case cases[] = {
      {"C:\\*.TXT", {"A.TXT", "B.TXT"}},
      {"C:\\*.*", {"A.TXT", "B.TXT", "C.DOC"}},
      {"C:\\SUB\\*.*", {"INNER.TXT"}},
      {"C:\\NONE\\*.*", {}},
      {"A:\\*.*", {}},
      {"C:\\..\\*.*", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    std::vector<std::string> names;
    protocol::Result result = protocol::ListFiles(link(), c.pattern, names);
    ASSERT_TRUE(result.ok()) << result.detail;
    EXPECT_EQ(names, c.names);
  }
}

TEST_F(RolesTest, FetchCarriesTheBytesDateAndTime) {
  const std::time_t stored_at = 1'234'567'890;
  std::string path = store_.AddFile("NOTES.TXT", Pattern(100'000));
  // Access and modification time are both set, to a known second from which the expected DOS stamp
  // is worked out below.
  struct timespec times[2] = {{stored_at, 0}, {stored_at, 0}};
  utimensat(AT_FDCWD, path.c_str(), times, 0);
  store_.AddFile("EMPTY.TXT", "");
  Open();

  MemoryTarget target;
  std::vector<std::uint64_t> progress;
  protocol::Result result = protocol::FetchFile(link(), "C:\\notes.txt", target,
                                                [&](std::uint64_t done, std::uint64_t) { progress.push_back(done); });
  ASSERT_TRUE(result.ok()) << result.detail;
  EXPECT_TRUE(target.finished);
  EXPECT_EQ(target.bytes, Pattern(100'000));
  DosStamp stamp = StampOf(stored_at);
  EXPECT_EQ(target.facts_.time, stamp.time);
  EXPECT_EQ(target.facts_.date, stamp.date);
  // One step a data block of at most 7000h bytes.
  EXPECT_EQ(progress, (std::vector<std::uint64_t>{0, 28672, 57344, 86016, 100000}));

  // A file without data must still be finished, or the target would never complete it.
  MemoryTarget empty;
  ASSERT_TRUE(protocol::FetchFile(link(), "C:\\EMPTY.TXT", empty, nullptr).ok());
  EXPECT_TRUE(empty.finished);
  EXPECT_EQ(empty.bytes, "");

  // For a missing file the target is not even begun, so nothing is created on the PC's side.
  MemoryTarget missing;
  EXPECT_EQ(protocol::FetchFile(link(), "C:\\NOPE.TXT", missing, nullptr).outcome, Outcome::kNotFound);
  EXPECT_FALSE(missing.begun);
  // The link is still in step after every answer.
  std::vector<std::string> names;
  EXPECT_TRUE(protocol::ListFiles(link(), "C:\\*.*", names).ok());
}

TEST_F(RolesTest, SendStoresTheBytesWithTheirDateAndTime) {
  Open();
  // An even second: DOS times count in steps of two seconds, so an odd one could not come back
  // exactly.
  DosStamp stamp = StampOf(981'201'234);
  ASSERT_TRUE(Send("C:\\SENT.TXT", Pattern(70'000), false, stamp.time, stamp.date).ok());
  EXPECT_EQ(ReadAll(store_.Path("SENT.TXT")), Pattern(70'000));
  struct stat info {};
  ASSERT_EQ(stat(store_.Path("SENT.TXT").c_str(), &info), 0);
  EXPECT_EQ(info.st_mtime, 981'201'234);
  EXPECT_EQ(asked_, 0);

  ASSERT_TRUE(Send("C:\\EMPTY.TXT", "").ok());
  EXPECT_EQ(ReadAll(store_.Path("EMPTY.TXT")), "");
  // NamesIn also sees hidden names, so this shows that no temporary file is left and that
  // EMPTY.TXT really exists.
  EXPECT_EQ(NamesIn(store_.Root()), (std::set<std::string>{"SENT.TXT", "EMPTY.TXT"}));
}

TEST_F(RolesTest, AnExistingFileIsReplacedOnlyWhenTheAnswerIsYes) {
  store_.AddFile("KEEP.TXT", "stored");
  Open();
  EXPECT_EQ(Send("C:\\KEEP.TXT", "new", false).outcome, Outcome::kDeclined);
  EXPECT_EQ(asked_, 1);
  EXPECT_EQ(ReadAll(store_.Path("KEEP.TXT")), "stored");
  // The name in lower case must find the same stored file: the question is asked again, and no
  // second file appears.
  ASSERT_TRUE(Send("C:\\keep.txt", "new", true).ok());
  EXPECT_EQ(asked_, 1);
  EXPECT_EQ(ReadAll(store_.Path("KEEP.TXT")), "new");
  EXPECT_EQ(NamesIn(store_.Root()), std::set<std::string>{"KEEP.TXT"});
}

// 10h before any data for a path the handheld cannot take; a final answer
// other than 20h for a missing folder or a full disk, with nothing left.
TEST_F(RolesTest, RefusedDestinationsLeaveNothing) {
  store_.AddFile("READONLY.TXT", "kept");
  chmod(store_.Path("READONLY.TXT").c_str(), 0444);
  store_.AddFolder("DIR.TXT");
  store_.AddFile("USED.BIN", std::string(596, 'u'));  // 600 bytes used with READONLY.TXT
  // With a limit of 1000 and 600 bytes used, 400 are free: FULL.TXT with 401 bytes fails by one,
  // FITS.TXT with 400 just fits. FITS.TXT stands last because it uses up that room.
  Open(1000);
  struct Case {
    const char* path;
    std::size_t length;
    Outcome outcome;
  };
  const Case cases[] = {
      {"C:\\..\\OUT.TXT", 5, Outcome::kInvalidDestination},
      {"A:\\CARD.TXT", 5, Outcome::kInvalidDestination},
      {"C:\\BAD NAME.TXT", 5, Outcome::kInvalidDestination},
      {"C:\\LONGER_THAN_EIGHT.TXT", 5, Outcome::kInvalidDestination},
      {"C:\\/etc/passwd", 5, Outcome::kInvalidDestination},
      {"C:\\*.TXT", 5, Outcome::kInvalidDestination},
      {"C:\\DIR.TXT", 5, Outcome::kInvalidDestination},
      {"C:\\READONLY.TXT", 5, Outcome::kInvalidDestination},
      {"C:\\NOFOLDER\\A.TXT", 5, Outcome::kNotStored},
      {"C:\\FULL.TXT", 401, Outcome::kNotStored},
      {"C:\\FITS.TXT", 400, Outcome::kDone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The answer to overwriting is yes throughout, so a refusal comes from the destination and not
    // from a declined question.
    EXPECT_EQ(Send(c.path, std::string(c.length, 'x'), true).outcome, c.outcome);
  }
  EXPECT_EQ(NamesIn(store_.Root()), (std::set<std::string>{"READONLY.TXT", "DIR.TXT", "USED.BIN", "FITS.TXT"}));
  EXPECT_EQ(ReadAll(store_.Path("READONLY.TXT")), "kept");
}

// The largest file, each way in a test of its own: each moves 32 MiB, over
// a store in memory, so that the time is the protocol's and not a busy disk's.
TEST_F(RolesTest, ThirtyTwoMebibytesAreSentByteForByte) {
  const std::string data = Pattern(protocol::kMaxFileLength);
  TempFolder store(test_support::MemoryBackedBase());
  OpenOn(store.Root());
  ASSERT_TRUE(Send("C:\\BIG.BIN", data).ok());
  // Compared with == inside EXPECT_TRUE, so that a failure does not print 32 MiB of bytes.
  EXPECT_TRUE(ReadAll(store.Path("BIG.BIN")) == data);
  // One byte more is refused before anything is sent: a source with nothing
  // in it is never read.
  MemorySource nothing("");
  EXPECT_EQ(protocol::SendFile(link(), "C:\\HUGE.BIN", {0x6000, 0x5A21, protocol::kMaxFileLength + 1}, nothing,
                               nullptr, nullptr)
                .outcome,
            Outcome::kTooLarge);
  EXPECT_EQ(NamesIn(store.Root()), std::set<std::string>{"BIG.BIN"});
}

TEST_F(RolesTest, ThirtyTwoMebibytesAreFetchedByteForByte) {
  const std::string data = Pattern(protocol::kMaxFileLength);
  TempFolder store(test_support::MemoryBackedBase());
  store.AddFile("BIG.BIN", data);
  OpenOn(store.Root());
  MemoryTarget target;
  ASSERT_TRUE(protocol::FetchFile(link(), "C:\\BIG.BIN", target, nullptr).ok());
  // The length is checked on its own, so that a failure tells lost or extra bytes from changed
  // ones.
  EXPECT_EQ(target.bytes.size(), data.size());
  EXPECT_TRUE(target.bytes == data);
}

}  // namespace
