// The keys table that F1 shows is the one the README's Keys section and
// quorvel(1) give: a row of the README for each row of the table, word for
// word, and each key a row names in the manual page.

#include "keys_help.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ReadSource(const std::string& relative) {
  std::ifstream in(std::string(QUORVEL_SOURCE_DIR) + "/" + relative);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct ReadmeRow {
  std::string where, keys;
};

// The rows of the table under "## Keys": "| where | keys |", header and rule left out.
std::vector<ReadmeRow> ReadmeKeysRows() {
  std::istringstream readme(ReadSource("README.md"));
  std::vector<ReadmeRow> rows;
  bool in_keys = false;
  for (std::string line; std::getline(readme, line);) {
    if (line.starts_with("## ")) in_keys = line == "## Keys";
    if (!in_keys || !line.starts_with("| ") || line.starts_with("| Where |")) continue;
    std::size_t middle = line.find(" | ");
    if (middle == std::string::npos || !line.ends_with(" |")) continue;
    rows.push_back({line.substr(2, middle - 2), line.substr(middle + 3, line.size() - middle - 5)});
  }
  return rows;
}

// The manual page's text with its escapes and font requests made plain:
// "\-" is "-", "\e" a backslash, and a request line's quotes go.
std::string PlainManPage() {
  std::istringstream page(ReadSource("man/quorvel.1"));
  std::string plain;
  for (std::string line; std::getline(page, line);) {
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '-' || line[i + 1] == 'e')) {
        out += line[i + 1] == '-' ? '-' : '\\';
        ++i;
      } else if (line[i] != '"') {
        out += line[i];
      }
    }
    plain += out + "\n";
  }
  return plain;
}

// The part of the page from ".SS title" to the next section or subsection.
std::string ManSubsection(const std::string& page, const std::string& title) {
  std::size_t start = page.find(".SS " + title + "\n");
  if (start == std::string::npos) return "";
  std::size_t end = page.find("\n.S", start + 1);
  return page.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

TEST(KeysTable, TheReadmesKeysTableIsTheTableWordForWord) {
  std::vector<ReadmeRow> readme = ReadmeKeysRows();
  auto table = state::KeysTable();
  ASSERT_EQ(readme.size(), table.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(readme[i].where, table[i].where);
    EXPECT_EQ(readme[i].keys, table[i].keys) << table[i].where;
  }
}

TEST(KeysTable, EveryKeyARowNamesIsInItsTextAndInTheManualPage) {
  std::string page = PlainManPage();
  for (const state::KeysRow& row : state::KeysTable()) {
    std::string section = row.man_section.empty() ? page : ManSubsection(page, std::string(row.man_section));
    EXPECT_FALSE(section.empty()) << row.where << ": no subsection " << row.man_section;
    for (std::string_view key : row.named) {
      EXPECT_NE(row.keys.find(key), std::string_view::npos) << row.where << ": " << key;
      EXPECT_NE(section.find(key), std::string::npos) << row.where << ": quorvel(1) does not name " << key;
    }
  }
  // Every subsection of the page's keys is some row's.
  std::size_t at = page.find(".SH KEYS");
  std::size_t end = page.find("\n.SH ", at + 1);
  ASSERT_NE(at, std::string::npos);
  std::istringstream keys(page.substr(at, end - at));
  for (std::string line; std::getline(keys, line);) {
    if (!line.starts_with(".SS ")) continue;
    bool known = false;
    for (const state::KeysRow& row : state::KeysTable()) known = known || row.man_section == line.substr(4);
    EXPECT_TRUE(known) << line;
  }
}

TEST(KeysTable, EachPlaceHasItsRow) {
  for (std::uint16_t place = state::kMenusAndLists; place <= state::kSmallTerminal; ++place) {
    ASSERT_NE(state::KeysRowOf(place), nullptr) << place;
    EXPECT_EQ(state::KeysRowOf(place)->place, place);
  }
  EXPECT_EQ(state::KeysRowOf(0), nullptr);
}

}  // namespace
