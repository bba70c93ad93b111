// ft's commands against a handheld that answers what no real one would,
// scripted byte by byte at the far end of a byte link: the cases the fuzz
// targets found.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "block_rules.h"
#include "byte_channel.h"
#include "commands.h"
#include "dos.h"
#include "dos_stamp.h"
#include "dos_temp_folder.h"
#include "exit_codes.h"
#include "messages.h"
#include "scripted_handheld.h"
#include "settings.h"

namespace {

using scripted::Bytes;
using scripted::Gives;
using scripted::Joined;
using scripted::ScriptedHandheld;
using scripted::Takes;

// FT *.* /L against the handheld's bytes: its exit code and the listing.
int List(Bytes far_side, std::string& listing) {
  ScriptedHandheld channel(std::move(far_side));
  handheld::ByteLink link(channel, handheld::SystemClock(), handheld::BlockPauses{});
  handheld::Handheld far_end{link, false, "a scripted handheld"};
  testing::internal::CaptureStdout();
  int code = handheld::WriteListing(far_end, handheld::Settings{}, "*.*");
  listing = testing::internal::GetCapturedStdout();
  return code;
}

const std::string kHeading = "Portfolio files on a scripted handheld\r\n\r\nFiles matching C:\\*.*\r\n\r\n";

TEST(OddHandheld, ListedNamesAreOnlyThoseFtRFetchesUnderThatVeryName) {
  // A name with a line break would turn into lines that look like names; a
  // name with a folder or drive of its own would be fetched from there, as
  // its last part (A/B\C.TXT as C.TXT). A name that FT /R would take for a
  // pattern, or a command line for two names, is no DOS name either; blanks
  // at the start or the end are kept. Code page 437 bytes stay as they are.
  Bytes request = handheld::protocol::EncodeListRequest("C:\\*.*");
  Bytes answer = handheld::protocol::EncodeListAnswer({"GOOD.TXT", "BAD\x18.TXT", "TWO\r\nLINES.TXT", "", ".", "..",
                                                       "A/B", "SUB\\OK.TXT", "A/B\\C.TXT", "D:E.TXT", "\x8E\x99.TXT", "DEL\x7F.TXT",
                                                       "*.*", "A?.TXT", "A B.TXT", " LEAD.TXT", "TRAIL.TXT "},
                                                      0x7000);
  Bytes far_side = Takes(request);
  Bytes gives = Gives(answer);
  far_side.insert(far_side.end(), gives.begin(), gives.end());
  std::string listing;
  ASSERT_EQ(List(far_side, listing), handheld::kExitOk);
  EXPECT_EQ(listing, kHeading + "GOOD.TXT\r\n\x8E\x99.TXT\r\n LEAD.TXT\r\nTRAIL.TXT \r\n4 file(s)\r\n");

  // The fuzz target's own input (after its four bytes of settings): two
  // names with control characters, none left to list.
  const Bytes found = {0x5a, 0xdd, 0xa5, 0x21, 0x00, 0x02, 0x00, 0x4e, 0x4f, 0x4c, 0x45, 0x54, 0x45, 0x53,
                       0x2e, 0x5a, 0xdd, 0xa5, 0x18, 0x00, 0x02, 0x00, 0x4e, 0xbb, 0xab, 0x45, 0x54, 0x45,
                       0x53, 0x2e, 0x54, 0x58, 0x04, 0x00, 0x00, 0x00, 0x5a, 0xdd, 0xa5, 0x0c, 0x00, 0x00,
                       0x2e, 0x44, 0x4f, 0x01, 0x54, 0x4f, 0x54, 0x44, 0x4d, 0x45, 0x2e, 0x54, 0x00, 0x00, 0x53};
  ASSERT_EQ(List(found, listing), handheld::kExitOk);
  EXPECT_EQ(listing, kHeading + "0 file(s)\r\n");
}

// FT *.* /L with its standard output on a terminal in the locale given (as
// LC_ALL): the bytes the terminal gets.
std::string ListOnTerminal(const Bytes& far_side, const char* locale) {
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return "no terminal";
  termios modes{};
  tcgetattr(slave, &modes);
  cfmakeraw(&modes);
  tcsetattr(slave, TCSANOW, &modes);
  const char* kept_locale = std::getenv("LC_ALL");
  std::string kept = kept_locale != nullptr ? kept_locale : "";
  setenv("LC_ALL", locale, 1);
  std::fflush(stdout);
  int kept_stdout = dup(STDOUT_FILENO);
  dup2(slave, STDOUT_FILENO);
  ScriptedHandheld channel(far_side);
  handheld::ByteLink link(channel, handheld::SystemClock(), handheld::BlockPauses{});
  handheld::Handheld far_end{link, false, "a scripted handheld"};
  int code = handheld::WriteListing(far_end, handheld::Settings{}, "*.*");
  std::fflush(stdout);
  dup2(kept_stdout, STDOUT_FILENO);
  close(kept_stdout);
  close(slave);
  if (kept_locale != nullptr) {
    setenv("LC_ALL", kept.c_str(), 1);
  } else {
    unsetenv("LC_ALL");
  }
  std::string shown;
  fcntl(master, F_SETFL, O_NONBLOCK);
  char buffer[4096];
  for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) shown.append(buffer, static_cast<std::size_t>(n));
  close(master);
  return code == handheld::kExitOk ? shown : "exit code " + std::to_string(code);
}

// A terminal takes 9Bh for the start of a control sequence and bytes
// 80h-FFh for broken UTF-8: on a UTF-8 terminal the names' code page 437
// bytes are shown as its characters. A terminal of another locale, like a
// file, gets the bytes.
TEST(OddHandheld, OnAUtf8TerminalTheListingShowsCodePage437Characters) {
  Bytes request = handheld::protocol::EncodeListRequest("C:\\*.*");
  Bytes far_side = Takes(request);
  Bytes gives = Gives(handheld::protocol::EncodeListAnswer({"\x9B" "2J.TXT", "\x8E\xE1.TXT", "PLAIN.TXT"}, 0x7000));
  far_side.insert(far_side.end(), gives.begin(), gives.end());
  EXPECT_EQ(ListOnTerminal(far_side, "C.UTF-8"), kHeading + "\u00A2" "2J.TXT\r\n\u00C4\u00DF.TXT\r\nPLAIN.TXT\r\n3 file(s)\r\n");
  EXPECT_EQ(ListOnTerminal(far_side, "C"), kHeading + "\x9B" "2J.TXT\r\n\x8E\xE1.TXT\r\nPLAIN.TXT\r\n3 file(s)\r\n");
}


// FT /T of a five-byte file against the handheld's bytes: where the link
// is lost tells whether the file may be on the handheld. Once every data
// block was taken, only the handheld's listing can say; before that it was
// not stored, and the report says what to check.
TEST(OddHandheld, ALinkLostAfterTheLastDataBlockSaysTheFileMayBeStored) {
  TempFolder pc;
  const std::string file = pc.AddFile("NOTE.TXT", "notes");
  const std::time_t when = 981'201'234;
  const struct timespec times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  // The drive table takes the working directory into C:, which goes with
  // pc: both come back at the end, for the tests after this one.
  std::filesystem::path before = std::filesystem::current_path();
  platform::dos::InitDrives("C=" + pc.Root());
  handheld::DosStamp stamp = handheld::StampOf(when);
  const Bytes request = handheld::protocol::EncodeSendRequest("C:\\NOTE.TXT", {stamp.time, stamp.date, 5});
  const Bytes go_on = Gives(handheld::protocol::EncodeShortAnswer(handheld::protocol::kAnswerNone, 0x7000));
  const Bytes data = {'n', 'o', 't', 'e', 's'};
  Bytes stored = Gives(handheld::protocol::EncodeShortAnswer(handheld::protocol::kAnswerDone, 0x7000));
  Bytes damaged = stored;
  damaged.back() ^= 0xFF;
  const struct {
    const char* what;
    Bytes far_side;
    int exit_code;
    std::string err;
  } cases[] = {
      {"stored", Joined({Takes(request), go_on, Takes(data), stored}), handheld::kExitOk, ""},
      {"silent after the last block", Joined({Takes(request), go_on, Takes(data)}), handheld::kExitNotResponding,
       "handheld not responding: silent; NOTE.TXT may have been stored: check the handheld's listing (FT /L)\r\n"},
      {"a damaged last answer", Joined({Takes(request), go_on, Takes(data), damaged}), handheld::kExitTransmission,
       "Transmission error: wrong check byte 92h, expected 6Dh; NOTE.TXT may have been stored: check the "
       "handheld's listing (FT /L)\r\n"},
      {"silent before the data", Joined({Takes(request), go_on}), handheld::kExitNotResponding,
       "handheld not responding: silent; check that the handheld is switched on, in its transfer server and "
       "connected; run ft --probe\r\n"},
      {"a damaged answer", Joined({Takes(request), Bytes(go_on.begin(), go_on.end() - 1), {0x00}}),
       handheld::kExitTransmission,
       "Transmission error: wrong check byte 00h, expected 6Ch; check the cable and try again\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedHandheld channel(c.far_side);
    handheld::ByteLink link(channel, handheld::SystemClock(), handheld::BlockPauses{});
    handheld::Handheld far_end{link, false, "a scripted handheld"};
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int code = handheld::TransmitFile(far_end, handheld::Settings{}, handheld::kNoConversion, "C:\\NOTE.TXT");
    testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, c.exit_code) << err;
    EXPECT_EQ(err, c.err);
  }
  std::filesystem::current_path(before);
  platform::dos::InitDrives("");
}

// A name's bytes 80h-FFh are the handheld's code page 437: the fetched file
// is named with their UTF-8 form, as host names are written.
TEST(OddHandheld, AFetchedNameInCodePage437IsNamedInUtf8OnThePc) {
  TempFolder pc;
  const std::string name = "\x8E\x99.TXT";  // ÄÖ.TXT
  const Bytes content = {'h', 'e', 'l', 'l', 'o'};
  ScriptedHandheld channel(Joined({Takes(handheld::protocol::EncodeFetchRequest("C:\\" + name)),
                                   Gives(handheld::protocol::EncodeFetchAnswer({0x6000, 0x5821, 5}, 0x7000)),
                                   Gives(content), Takes(handheld::protocol::kEndFetchBlock)}));
  handheld::ByteLink link(channel, handheld::SystemClock(), handheld::BlockPauses{});
  handheld::Handheld far_end{link, false, "a scripted handheld"};
  std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(pc.Root());
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  int code = handheld::ReceiveFile(far_end, handheld::Settings{}, handheld::kNoConversion, name);
  testing::internal::GetCapturedStdout();
  std::string err = testing::internal::GetCapturedStderr();
  std::filesystem::current_path(before);
  EXPECT_EQ(code, handheld::kExitOk) << err;
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(pc.Root())) names.push_back(entry.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"\u00C4\u00D6.TXT"});
  std::ifstream in(pc.Root() + "/\u00C4\u00D6.TXT");
  std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(got, "hello");
}

}  // namespace
