// The manifest read back as it was written, its dates both ways, and the
// lines that make no manifest.

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>

#include "manifest.h"
#include "sha256.h"

namespace {

using namespace handheld::backup;
using handheld::DosStamp;

// Each test drives the manifest code from plain values, without touching a file. Stamps and whole
// manifests are written as text, parsed, and compared with what went in, so a change to the writer
// or the parser alone breaks a test. Refused text must come back with an error that names its
// line. The hash is checked here too, since the manifest and its sums both carry hashes as 64
// lower-case hex digits.
TEST(ManifestTest, DatesAndTimesAreWrittenAsDatesOrAsTheTwoWords) {
  struct Case {
    DosStamp stamp;
    const char* text;
  };
  // A stamp holds the time first, then the date. The date packs the years since 1980, the month
  // and the day, the time the hour, the minute and half the seconds: 47, 1, 3 with 12, 34, 28 is
  // 2027-01-03 12:34:56. A stamp that makes no real date and time is written as two hex words, the
  // date before the time, so its bits still come back unchanged.
  const Case cases[] = {
      {{(12 << 11) | (34 << 5) | 28, (47 << 9) | (1 << 5) | 3}, "2027-01-03 12:34:56"},
      {{0, (0 << 9) | (1 << 5) | 1}, "1980-01-01 00:00:00"},
      {{(23 << 11) | (59 << 5) | 29, (127 << 9) | (12 << 5) | 31}, "2107-12-31 23:59:58"},
      {{0, (44 << 9) | (2 << 5) | 29}, "2024-02-29 00:00:00"},
      {{0, (43 << 9) | (2 << 5) | 29}, "0x565D 0x0000"},  // 2023 had no 29 February
      {{0, 0}, "0x0000 0x0000"},                          // month 0
      {{(24 << 11), (47 << 9) | (1 << 5) | 3}, "0x5E23 0xC000"},  // hour 24
      {{30, (47 << 9) | (1 << 5) | 3}, "0x5E23 0x001E"},          // 60 seconds
      {{0xFFFF, 0xFFFF}, "0xFFFF 0xFFFF"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StampText(c.stamp), c.text);
    DosStamp back;
    ASSERT_TRUE(ParseStampText(c.text, back)) << c.text;
    EXPECT_EQ(back.date, c.stamp.date) << c.text;
    EXPECT_EQ(back.time, c.stamp.time) << c.text;
  }
  DosStamp stamp;
  // A stamp has one spelling only. An odd second such as 57 does not fit the two-second steps,
  // years start at 1980, and the hex words need four upper-case digits each.
  for (const char* refused : {"2027-01-03 12:34:57", "2023-02-29 00:00:00", "1979-12-31 00:00:00",
                              "2027-1-03 12:34:56", "0x5E23 0x01E", "0x5e23 0x001e", "0x5E23 0x0000"}) {
    EXPECT_FALSE(ParseStampText(refused, stamp)) << refused;  // the last makes a date, so is written as one
  }
}

TEST(ManifestTest, AManifestIsReadBackAsItWasWritten) {
  Manifest manifest;
  manifest.written_by = kWrittenBy;
  manifest.port = "serial:/dev/ttyUSB0";
  manifest.patterns = {"C:\\*.*", "C:\\ÄÖ\\*.*"};
  manifest.started = "2027-01-03 19:40:00";
  manifest.ended = "2027-01-03 19:40:02";
  // The second file's date word is 0, which has no month, so its stamp travels as 0x0000 0x1234
  // while the first one's goes as a date.
  manifest.files = {{Sha256Hex({}), 0, {0, 0x5E23}, "C:\\EMPTY"},
                    {std::string(64, 'a'), 1234, {0x1234, 0}, "C:\\ÄÖ\\A B.TXT"}};
  manifest.absent = {{"C:\\GONE.TXT", "not found on the handheld"}, {"hex:2F2E2E", "not a plain DOS name"}};
  for (bool complete : {false, true}) {
    manifest.complete = complete;
    std::string text = ManifestText(manifest);
    Manifest back;
    std::string error;
    ASSERT_TRUE(ParseManifest(text, back, error)) << error << "\n" << text;
    // Writing the parsed manifest again and comparing the texts also covers the fields not looked
    // at one by one below, such as the port, the patterns and the two times.
    EXPECT_EQ(ManifestText(back), text);
    EXPECT_EQ(back.complete, complete);
    ASSERT_EQ(back.files.size(), 2u);
    EXPECT_EQ(back.files[1].dos_path, "C:\\ÄÖ\\A B.TXT");
    EXPECT_EQ(back.files[1].size, 1234u);
    EXPECT_EQ(back.absent[1].path, "hex:2F2E2E");
  }
  // The manifest's own line first, over the text that is written as MANIFEST.txt.
  const std::string text = ManifestText(manifest);
  const std::string manifest_hash = Sha256Hex(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  // Each line is a hash, two spaces and the path inside the set: the drive letter becomes a folder
  // and the backslashes become slashes. The absent paths get no line, having no file to check.
  EXPECT_EQ(SumsText(manifest), manifest_hash + "  MANIFEST.txt\n" + Sha256Hex({}) + "  C/EMPTY\n" +
                                    std::string(64, 'a') + "  C/ÄÖ/A B.TXT\n");
  EXPECT_EQ(ManifestText(manifest).substr(0, 21), "# written-by: ft 1.1\n");
}

TEST(ManifestTest, TextThatIsNoManifestIsRefusedWithItsLine) {
  const std::string head = "# written-by: ft 1.1\n# pattern: C:\\*.*\n";
  const std::string hash(64, '0');
  struct Case {
    std::string text;
    const char* line;  // nullptr: taken
  };
  // Unknown "# key: value" lines are taken, and so is a text without "complete"; once "complete"
  // has come, nothing may follow it, not even a second one.
  const Case cases[] = {
      {head + hash + "  5 2027-01-03 12:34:56 C:\\A.TXT\ncomplete\n", nullptr},
      {head + "# a-later-key: its value\n", nullptr},
      {head + "complete\n" + hash + "  5 2027-01-03 12:34:56 C:\\A.TXT\n", "line 4"},
      {head + hash + " 5 2027-01-03 12:34:56 C:\\A.TXT\n", "line 3"},
      {head + std::string(64, 'A') + "  5 2027-01-03 12:34:56 C:\\A.TXT\n", "line 3"},
      {head + hash + "  -5 2027-01-03 12:34:56 C:\\A.TXT\n", "line 3"},
      {head + hash + "  5 2027-01-03 12:34:56\n", "line 3"},
      {head + "!C:\\A.TXT: gone\n", "line 3"},
      {head + "complete\ncomplete\n", "line 4"},
      {"# written-by: ft 1.1\n", "no written-by or pattern"},
  };
  for (const Case& c : cases) {
    Manifest manifest;
    std::string error;
    bool ok = ParseManifest(c.text, manifest, error);
    EXPECT_EQ(ok, c.line == nullptr) << c.text;
    if (c.line) {
      EXPECT_NE(error.find(c.line), std::string::npos) << error;
    }
  }
}

TEST(ManifestTest, TheHashIsSha256FedInAnyPieces) {
  const std::string abc = "abc";
  EXPECT_EQ(Sha256Hex({reinterpret_cast<const std::uint8_t*>(abc.data()), abc.size()}),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  std::string text(100000, 'x');
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(i * 7);
  auto bytes = [&](std::size_t from, std::size_t length) {
    return std::span(reinterpret_cast<const std::uint8_t*>(text.data()) + from, length);
  };
  // SHA-256 works in blocks of 64 bytes. The first piece leaves a block barely begun, the second
  // fills it and ends on a boundary at 4096, and the third ends halfway into a block.
  Sha256 pieces;
  pieces.Add(bytes(0, 1));
  pieces.Add(bytes(1, 4095));
  pieces.Add(bytes(4096, text.size() - 4096));
  EXPECT_EQ(pieces.HexDigest(), Sha256Hex(bytes(0, text.size())));
  EXPECT_TRUE(IsSha256Hex(Sha256Hex({})));
}

}  // namespace
