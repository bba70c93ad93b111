// Host names with accented letters, ligatures and other scripts in the DOS
// view: letters made plain before a name is judged or given an alias, and a
// base of hexadecimal digits when nothing readable is left.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "dos.h"
#include "dos_temp_folder.h"

namespace dos = platform::dos;

namespace {

// One folder's host names and the DOS name each is to get.
struct FolderCase {
  const char* what;
  std::map<std::string, std::string> expected;  // host name -> DOS name
};

TEST(DosPlainLetters, EachFolderMapsAsTheRulesSay) {
  const FolderCase cases[] = {
      {"letters made plain give a name that is valid as it stands",
       {{"ÄBC.TXT", "ABC.TXT"}, {"résumé.txt", "RESUME.TXT"}, {"café.txt", "CAFE.TXT"},
        {"straße", "STRASSE"}, {"Æsir.md", "AESIR.MD"}, {"søren.txt", "SOREN.TXT"},
        {"łódź.txt", "LODZ.TXT"}, {"Œuvre.doc", "OEUVRE.DOC"}, {"naïve.TXT", "NAIVE.TXT"}}},
      {"nothing readable left: four hexadecimal digits of the name's hash",
       {{"日本語.txt", "2FFD~1.TXT"}, {"日本_.txt", "5EF5~1.TXT"}, {"€.txt", "A600~1.TXT"},
        {"日本", "9F26~1"}, {"...", "0AC3~1"}}},
      {"long names are told apart only by their aliases",
       {{"project plan.txt", "PROJEC~1.TXT"}, {"projection notes.txt", "PROJEC~2.TXT"}}},
      {"a plain name that is taken: the name valid as it stands keeps it",
       {{"abc.txt", "ABC.TXT"}, {"ÄBC.TXT", "ABC~1.TXT"}, {"resume.txt", "RESUME.TXT"},
        {"résumé.txt", "RESUME~1.TXT"}}},
      {"names that clash once plain, and case variants: byte order decides",
       {{"RÉSUMÉ.TXT", "RESUME.TXT"}, {"Résumé.txt", "RESUME~1.TXT"}, {"résumé.txt", "RESUME~2.TXT"},
        {"cafe\xCC\x81.txt", "CAFE~1.TXT"}}},  // a combining accent is no letter of the table
      {"an alias made of plain letters moves an ASCII neighbour's number",
       {{"Résumé final.txt", "RESUME~1.TXT"}, {"resume final.txt", "RESUME~2.TXT"}}},
      {"plain but still no valid name: an alias of the plain letters",
       {{"größendaten.txt", "GROSSE~1.TXT"}, {"a日b.txt", "AB~1.TXT"}, {"é è.txt", "EE~1.TXT"}}},
  };
  for (const FolderCase& c : cases) {
    TempFolder folder;
    for (const auto& [host, dos_name] : c.expected) folder.AddFile(host);
    std::vector<dos::NameEntry> entries;
    ASSERT_TRUE(dos::MapFolder(folder.Root(), entries)) << c.what;
    std::map<std::string, std::string> got;
    for (const dos::NameEntry& entry : entries) got[entry.host_name] = entry.dos_name;
    EXPECT_EQ(got, c.expected) << c.what;
    // Every DOS name leads back to its own host name, and the host name to it.
    for (const auto& [host, dos_name] : c.expected) {
      std::string found;
      EXPECT_TRUE(dos::FindHostName(folder.Root(), dos_name, found)) << c.what << ": " << dos_name;
      EXPECT_EQ(found, host) << c.what;
      EXPECT_TRUE(dos::FindDosName(folder.Root(), host, found)) << c.what << ": " << host;
      EXPECT_EQ(found, dos_name) << c.what;
    }
  }
}

// The whole table, letter by letter, in a name each: what every build maps
// them to, whatever the host's locale.
TEST(DosPlainLetters, EveryLetterOfTheTable) {
  const std::string latin1 = "ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞßàáâãäåæçèéêëìíîïðñòóôõöøùúûüýþÿªº";
  const std::string latin1_plain = "AAAAAAAECEEEEIIIIDNOOOOOOUUUUYTHSSAAAAAAAECEEEEIIIIDNOOOOOOUUUUYTHYAO";
  const std::string extended_a =
      "ĀāĂăĄąĆćĈĉĊċČčĎďĐđĒēĔĕĖėĘęĚěĜĝĞğĠġĢģĤĥĦħĨĩĪīĬĭĮįİıĲĳĴĵĶķĸĹĺĻļĽľĿŀŁłŃńŅņŇňŉŊŋŌōŎŏŐőŒœŔŕŖŗŘřŚśŜŝŞşŠšŢţŤťŦŧŨũŪūŬŭŮůŰűŲųŴŵŶŷŸŹźŻżŽžſ";
  const std::string extended_a_plain =
      "AAAAAACCCCCCCCDDDDEEEEEEEEEEGGGGGGGGHHHHIIIIIIIIIIIJIJJJKKKLLLLLLLLLLNNNNNNNNNOOOOOOOEOERRRRRRSSSSSSSSTTTTTTUUUUUUUUUUUUWWYYYZZZZZZS";
  struct Run {
    const std::string& letters;
    const std::string& plain;
  } runs[] = {{latin1, latin1_plain}, {extended_a, extended_a_plain}};
  for (const Run& run : runs) {
    // Two-byte characters; one name of each, an extension keeping it short.
    TempFolder folder;
    std::vector<std::string> hosts;
    for (std::size_t i = 0; i < run.letters.size(); i += 2) {
      hosts.push_back("x" + std::to_string(i / 2) + run.letters.substr(i, 2) + ".t");
      folder.AddFile(hosts.back());
    }
    std::vector<dos::NameEntry> entries;
    ASSERT_TRUE(dos::MapFolder(folder.Root(), entries));
    std::map<std::string, std::string> got;
    for (const dos::NameEntry& entry : entries) got[entry.host_name] = entry.dos_name;
    std::string plain;
    for (const std::string& host : hosts) {
      const std::string& dos_name = got[host];
      std::size_t digits_end = dos_name.find_first_not_of("0123456789", 1);
      plain += dos_name.substr(digits_end, dos_name.size() - digits_end - 2);
    }
    EXPECT_EQ(plain, run.plain);
  }
}

// × and ÷ are no letters: the name is not valid with them, and the alias
// leaves them out, as every character that no DOS name holds.
TEST(DosPlainLetters, SignsAmongTheLettersAreDropped) {
  TempFolder folder;
  folder.AddFile("a×b.txt");
  folder.AddFile("c÷d.txt");
  std::string dos_name;
  EXPECT_TRUE(dos::FindDosName(folder.Root(), "a×b.txt", dos_name));
  EXPECT_EQ(dos_name, "AB~1.TXT");
  EXPECT_TRUE(dos::FindDosName(folder.Root(), "c÷d.txt", dos_name));
  EXPECT_EQ(dos_name, "CD~1.TXT");
}

}  // namespace
