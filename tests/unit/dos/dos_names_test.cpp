// The 8.3 names and aliases of host folders, and their way back.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "dos.h"
#include "dos_temp_folder.h"

namespace dos = platform::dos;

namespace {

// These tests fill a temporary folder with host files, map it with MapFolder and check which DOS
// name each file receives. DosNamesOf does the setup and returns a map from host name to DOS name.
// Later tests cover valid short names, alias numbering, uniqueness and the lookup from DOS name
// back to host name. Because every name in a folder competes for the same aliases, expected
// results depend on the whole list passed in, not on one name alone.
std::map<std::string, std::string> DosNamesOf(const std::vector<std::string>& host_names) {
  TempFolder folder;
  for (const std::string& name : host_names) folder.AddFile(name);
  std::vector<dos::NameEntry> entries;
  EXPECT_TRUE(dos::MapFolder(folder.Root(), entries));
  std::map<std::string, std::string> names;
  for (const dos::NameEntry& entry : entries) names[entry.host_name] = entry.dos_name;
  return names;
}

// A base of one to eight characters and an optional extension of one to three pass in either case,
// so ABCDEFGHI and A.XYZW each fail by one character. The accented name fails here, although
// mapping a folder can still make it plain.
TEST(DosNames, ValidShortNames) {
  struct Case {
    const char* name;
    bool valid;
  } cases[] = {
      {"README.TXT", true},  {"readme.txt", true},    {"A", true},          {"ABCDEFGH.XYZ", true},
      {"!#$%&'()", true},    {"-@^_`{}~.1", true},    {"ABCDEFGHI", false}, {"A.XYZW", false},
      {"A.", false},         {".A", false},           {"A.B.C", false},     {"A B", false},
      {"A+B", false},        {"caf\xC3\xA9", false},  {"", false},          {"A[1]", false},
  };
  for (const Case& c : cases) EXPECT_EQ(dos::IsValidShortName(c.name), c.valid) << c.name;
}

TEST(DosNames, ValidNamesUpperCasedOthersAliased) {
  auto names = DosNamesOf({"readme.txt", "My Long Document.txt", ".bashrc", "CMakeLists.txt",
                           "archive.tar.gz", "a.b.c", "caf\xC3\xA9.txt", "\xE6\x97\xA5\xE6\x9C\xAC",
                           "index.html", "readme.", "a b", "...x", "Makefile"});
  // Indexing a host name that was never mapped yields an empty string, so a lost entry fails its
  // comparison.
  EXPECT_EQ(names["readme.txt"], "README.TXT");
  // The blanks are dropped and six characters kept, which leaves room for ~1 within eight.
  EXPECT_EQ(names["My Long Document.txt"], "MYLONG~1.TXT");
  EXPECT_EQ(names[".bashrc"], "BASHRC~1");
  EXPECT_EQ(names["CMakeLists.txt"], "CMAKEL~1.TXT");
  EXPECT_EQ(names["archive.tar.gz"], "ARCHIV~1.GZ");  // two dots: the last one counts
  EXPECT_EQ(names["a.b.c"], "AB~1.C");
  EXPECT_EQ(names["caf\xC3\xA9.txt"], "CAFE.TXT");  // accented letters made plain
  EXPECT_EQ(names["\xE6\x97\xA5\xE6\x9C\xAC"], "9F26~1");  // nothing readable: hash digits
  EXPECT_EQ(names["index.html"], "INDEX~1.HTM");
  EXPECT_EQ(names["readme."], "README~1");
  EXPECT_EQ(names["a b"], "AB~1");
  EXPECT_EQ(names["...x"], "X~1");
  EXPECT_EQ(names["Makefile"], "MAKEFILE");
}

// Upper case sorts before lower case in bytes, so README.txt comes first, then ReadMe.Txt, then
// readme.TXT.
TEST(DosNames, LaterCaseVariantsGetAliasesInByteOrder) {
  auto names = DosNamesOf({"readme.TXT", "README.txt", "ReadMe.Txt", "b", "B"});
  EXPECT_EQ(names["README.txt"], "README.TXT");
  EXPECT_EQ(names["ReadMe.Txt"], "README~1.TXT");
  EXPECT_EQ(names["readme.TXT"], "README~2.TXT");
  EXPECT_EQ(names["B"], "B");
  EXPECT_EQ(names["b"], "B~1");
}

TEST(DosNames, SmallestFreeNumberAndShorterBaseForLongerNumbers) {
  std::vector<std::string> hosts = {"MYLONG~1.TXT"};  // a real name is taken before any alias
  // Number 1 is taken by the real file, so i = 0 gets ~2, i = 7 gets ~9 and i = 8 gets ~10, where
  // the base shrinks to MYLON to stay at eight characters.
  for (int i = 0; i < 11; ++i) hosts.push_back("My Long Document " + std::to_string(100 + i) + ".txt");
  auto names = DosNamesOf(hosts);
  EXPECT_EQ(names["MYLONG~1.TXT"], "MYLONG~1.TXT");
  EXPECT_EQ(names["My Long Document 100.txt"], "MYLONG~2.TXT");
  EXPECT_EQ(names["My Long Document 107.txt"], "MYLONG~9.TXT");
  EXPECT_EQ(names["My Long Document 108.txt"], "MYLON~10.TXT");
  EXPECT_EQ(names["My Long Document 110.txt"], "MYLON~12.TXT");
}

TEST(DosNames, EveryNameOfAFolderIsUnique) {
  std::vector<std::string> hosts;
  for (int i = 0; i < 300; ++i) {
    hosts.push_back("Report " + std::to_string(i) + ".txt");
    // The remainder repeats these names, leaving 20 of each spelling. Both spellings want the same
    // DOS name, so one of each pair joins the Report files in competing for REPORT aliases.
    hosts.push_back("report" + std::to_string(i % 20) + ".TXT");
    hosts.push_back("REPORT" + std::to_string(i % 20) + ".txt");
  }
  auto names = DosNamesOf(hosts);
  std::map<std::string, int> seen;
  for (auto& [host, dos_name] : names) {
    EXPECT_TRUE(dos::IsValidShortName(dos_name)) << host << " -> " << dos_name;
    // A count starts at zero, so a second host with the same DOS name gives 2 and fails.
    EXPECT_EQ(++seen[dos_name], 1) << dos_name;
  }
}

TEST(DosNames, HostNameFoundBackCaseInsensitively) {
  TempFolder folder;
  folder.AddFile("My Long Document.txt");
  folder.AddFile("readme.txt");
  folder.AddFile("README.TXT");
  struct Case {
    const char* dos_name;
    const char* host_name;  // nullptr: none
  } cases[] = {
      {"MYLONG~1.TXT", "My Long Document.txt"},
      {"mylong~1.txt", "My Long Document.txt"},
      {"README.TXT", "README.TXT"},
      {"readme.txt", "README.TXT"},
      {"README~1.TXT", "readme.txt"},
      {"My Long Document.txt", nullptr},  // only DOS names lead back
      {"NOTHERE", nullptr},
  };
  for (const Case& c : cases) {
    std::string host;
    bool found = dos::FindHostName(folder.Root(), c.dos_name, host);
    EXPECT_EQ(found, c.host_name != nullptr) << c.dos_name;
    if (found && c.host_name != nullptr) {
      EXPECT_EQ(host, c.host_name) << c.dos_name;
    }
  }
  // A folder that does not exist answers false, like a name that is not found.
  std::string host;
  EXPECT_FALSE(dos::FindHostName(folder.Path("missing"), "README.TXT", host));
}

}  // namespace
