// Which handheld names and patterns make paths in a backup set, and how
// they are written there: the set's confinement, as tables of cases.

#include <gtest/gtest.h>

#include <string>

#include "backup_names.h"
#include "set_paths.h"

namespace {

using namespace handheld::backup;

// Tables of names, patterns and paths go through the parsers, each row with the result it must
// give or a mark that it is refused. Text from the PC and from the manifest is UTF-8, while the
// parsed paths and patterns hold code page 437 bytes, so the tests check the conversion along with
// the rules. What is accepted is turned back into text or into a path in the set and compared. The
// last test puts the two together and matches parsed paths against a parsed pattern.
TEST(SetNamesTest, OnlyPlainDosNamesMakePaths) {
  struct Case {
    const char* name;
    bool plain;
  };
  // A plain name has 1 to 8 characters and, after a single dot, 1 to 3 more. ABCDEFGH.IJK just
  // fits, while ABCDEFGHI and A.TXTX are each one character over. Spaces inside, lower case and
  // bytes from 80h up are allowed.
  const Case cases[] = {
      {"TODO.TXT", true},       {"A", true},           {"ABCDEFGH.IJK", true},  {"A B.TXT", true},
      {"\x8E\x99.TXT", true},   {"readme.txt", true},  {"ABCDEFGHI", false},    {"A.TXTX", false},
      {"A.B.C", false},         {".", false},          {"..", false},           {"", false},
      {".TXT", false},          {"A.", false},         {"A/B", false},          {"A\\B", false},
      {"C:X", false},           {"A*.TXT", false},     {"A?.TXT", false},       {"\"A\"", false},
      {"A<B", false},           {"A>B", false},        {"A|B", false},          {"BAD\x18.TXT", false},
      {"TWO\nLINES", false},    {"DEL\x7F", false},
  };
  // A failing name is shown in hex, since some rows hold control bytes or a line feed.
  for (const Case& c : cases) EXPECT_EQ(PlainDosName(c.name), c.plain) << HexBytes(c.name);
  EXPECT_TRUE(PlainDosMask("*.*"));
  EXPECT_TRUE(PlainDosMask("A?.T*"));
  EXPECT_FALSE(PlainDosMask("A/*.*"));
}

TEST(SetNamesTest, HexAndCodePageBytesBothWays) {
  EXPECT_EQ(HexBytes("/..\x01\xFF"), "2F2E2E01FF");
  // Every byte 80h-FFh becomes its character and comes back as that byte.
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    std::string dos(1, static_cast<char>(byte));
    std::string utf8 = Utf8OfDos(dos);
    // None of these characters is ASCII, so each takes two or more bytes in UTF-8.
    EXPECT_GE(utf8.size(), 2u) << byte;
    std::string back;
    ASSERT_TRUE(DosOfUtf8(utf8, back)) << byte;
    EXPECT_EQ(back, dos) << byte;
  }
  EXPECT_EQ(Utf8OfDos("\x8E\x99.TXT"), "ÄÖ.TXT");
  std::string dos;
  EXPECT_FALSE(DosOfUtf8("\xC3", dos));          // cut short
  EXPECT_FALSE(DosOfUtf8("\xC0\xAF", dos));      // an overlong '/'
  EXPECT_FALSE(DosOfUtf8("\xE2\x82\xAC", dos));  // the euro sign: not in the code page
  EXPECT_EQ(NameKey("readme.txt"), NameKey("README.TXT"));
}

TEST(SetNamesTest, PatternsAreHeldToPlainDosPaths) {
  struct Case {
    const char* argument;
    const char* listed;  // nullptr: refused
  };
  // Letters come out in upper case, a path that ends in a backslash gets *.*, and a bare mask is
  // put in the folder passed as the second argument below, C:\\. Wildcards may stand only in the
  // last part, and a drive without its backslash is refused.
  const Case cases[] = {
      {"C:\\*.*", "C:\\*.*"},
      {"c:\\notes\\*.txt", "C:\\NOTES\\*.TXT"},
      {"A:\\", "A:\\*.*"},
      {"C:\\NOTES\\", "C:\\NOTES\\*.*"},
      {"*.TXT", "C:\\*.TXT"},
      {"C:\\ÄÖ\\*.*", "C:\\\x8E\x99\\*.*"},
      {"C:\\..\\*.*", nullptr},
      {"C:\\.\\*.*", nullptr},
      {"C:\\A/B\\*.*", nullptr},
      {"C:\\TOOLONGNAME\\*.*", nullptr},
      {"C:\\\\*.*", nullptr},
      {"C:*.*", nullptr},
      {"1:\\*.*", nullptr},
      {"C:\\*.*\\X", nullptr},
      {"C:\\A\x01\\*.*", nullptr},
      {"C:\\€\\*.*", nullptr},
  };
  for (const Case& c : cases) {
    BackupPattern pattern;
    std::string error;
    bool ok = ParsePattern(c.argument, "C:\\", pattern, error);
    EXPECT_EQ(ok, c.listed != nullptr) << c.argument << ": " << error;
    if (ok && c.listed) {
      EXPECT_EQ(pattern.Text(), c.listed) << c.argument;
    }
    if (!ok) {
      EXPECT_FALSE(error.empty()) << c.argument;
    }
  }
}

TEST(SetNamesTest, ManifestPathsLayOutInsideTheSetOrNotAtAll) {
  struct Case {
    const char* dos_path;
    const char* layout;  // nullptr: refused
  };
  // Refused rows include those with dot-dot parts, slashes, an empty part or name, a missing drive
  // or root, and bytes that are not UTF-8. A path is refused whole and not cleaned up:
  // C:\\NOTES\\..\\X does not become C:\\X.
  const Case cases[] = {
      {"C:\\NOTES\\TODO.TXT", "C/NOTES/TODO.TXT"},
      {"A:\\X", "A/X"},
      {"C:\\ÄÖ.TXT", "C/ÄÖ.TXT"},
      {"C:\\..\\..\\etc\\passwd", nullptr},
      {"C:\\NOTES\\..\\X", nullptr},
      {"C:\\a/../../x", nullptr},
      {"C:\\", nullptr},
      {"C:X.TXT", nullptr},
      {"/etc/passwd", nullptr},
      {"C:\\NOTES\\\\X", nullptr},
      {"C:\\\xFF\xFE", nullptr},
  };
  for (const Case& c : cases) {
    DosPath path;
    bool ok = ParseManifestPath(c.dos_path, path);
    EXPECT_EQ(ok, c.layout != nullptr) << c.dos_path;
    if (ok && c.layout) {
      EXPECT_EQ(LayoutPath(path), c.layout);
      // Going back to the manifest's own spelling shows that parsing lost nothing.
      EXPECT_EQ(Utf8OfDos(DosPathText(path)), c.dos_path);
    }
  }
}

TEST(SetNamesTest, APatternMatchesFilesOfItsOwnFolderWithoutCase) {
  BackupPattern pattern;
  std::string error;
  ASSERT_TRUE(ParsePattern("C:\\NOTES\\*.TXT", "C:\\", pattern, error));
  // EXPECT is used here because ASSERT returns without a value, which a lambda that returns a path
  // cannot do.
  auto file = [](const char* text) {
    DosPath path;
    EXPECT_TRUE(ParseManifestPath(text, path)) << text;
    return path;
  };
  EXPECT_TRUE(PatternMatches(pattern, file("C:\\NOTES\\TODO.TXT")));
  EXPECT_TRUE(PatternMatches(pattern, file("C:\\notes\\todo.txt")));
  EXPECT_FALSE(PatternMatches(pattern, file("C:\\NOTES\\TODO.DAT")));
  EXPECT_FALSE(PatternMatches(pattern, file("C:\\TODO.TXT")));
  // A pattern does not reach into the folders below its own.
  EXPECT_FALSE(PatternMatches(pattern, file("C:\\NOTES\\OLD\\TODO.TXT")));
  EXPECT_FALSE(PatternMatches(pattern, file("A:\\NOTES\\TODO.TXT")));
}

}  // namespace
