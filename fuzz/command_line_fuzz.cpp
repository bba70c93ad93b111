// The interpreter's reading of a command line, on its own: nothing is run.
// Rules: no word and no redirection's file holds a blank, a tab, "<" or ">",
// none is empty, and together they hold every other character of the line
// in its order (nothing lost, nothing added). A line that is refused has a
// redirection without a file name.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "command_line.h"
#include "fuzz_check.h"

namespace {

namespace interpreter = platform::interpreter;

bool Separates(char c) { return c == ' ' || c == '\t' || c == '<' || c == '>'; }

void CheckPart(const std::string& part) {
  FUZZ_CHECK(!part.empty(), "an empty word or file name");
  for (char c : part) FUZZ_CHECK(!Separates(c), "a word or file name holds a character it should split at");
}

// True when a redirection sign has nothing but blanks after it before the
// next sign or the end of the line.
bool HasRedirectionWithoutFile(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '<' && line[i] != '>') continue;
    std::size_t j = i + 1;
    if (line[i] == '>' && j < line.size() && line[j] == '>') ++j;
    while (j < line.size() && (line[j] == ' ' || line[j] == '\t')) ++j;
    if (j == line.size() || line[j] == '<' || line[j] == '>') return true;
    i = j;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  interpreter::ParsedCommand command;
  const bool parsed = interpreter::ParseCommandLine(line, command);
  FUZZ_CHECK(parsed == !HasRedirectionWithoutFile(line), "a line refused or taken against the redirection rule");
  if (!parsed) return 0;

  for (const std::string& word : command.words) CheckPart(word);
  for (const interpreter::Redirection& redirection : command.redirections) CheckPart(redirection.file);

  // The parts in the order they stand in the line: the reader keeps words and
  // redirections apart, so they are merged back by where each one is found.
  std::string kept;
  for (char c : line) {
    if (!Separates(c)) kept += c;
  }
  std::size_t total = 0;
  for (const std::string& word : command.words) total += word.size();
  for (const interpreter::Redirection& redirection : command.redirections) total += redirection.file.size();
  FUZZ_CHECK(total == kept.size(), "characters lost or added between the parts");

  std::size_t word = 0;
  std::size_t redirection = 0;
  std::size_t at = 0;
  while (at < line.size()) {
    if (line[at] == ' ' || line[at] == '\t') {
      ++at;
      continue;
    }
    const bool is_redirection = line[at] == '<' || line[at] == '>';
    if (is_redirection) {
      interpreter::Redirection::Kind kind = interpreter::Redirection::Kind::kInput;
      if (line[at] == '>') {
        const bool append = at + 1 < line.size() && line[at + 1] == '>';
        kind = append ? interpreter::Redirection::Kind::kAppend : interpreter::Redirection::Kind::kOutput;
        if (append) ++at;
      }
      ++at;
      while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
      FUZZ_CHECK(redirection < command.redirections.size(), "a redirection was not found");
      const interpreter::Redirection& found = command.redirections[redirection++];
      FUZZ_CHECK(found.kind == kind, "a redirection of the wrong kind");
      FUZZ_CHECK(line.substr(at, found.file.size()) == found.file, "a redirection's file is not what follows its sign");
      at += found.file.size();
    } else {
      FUZZ_CHECK(word < command.words.size(), "a word was not found");
      const std::string& found = command.words[word++];
      FUZZ_CHECK(line.substr(at, found.size()) == found, "a word is not what stands in the line");
      at += found.size();
    }
    FUZZ_CHECK(at == line.size() || Separates(line[at]), "a part stops before a separator");
  }
  FUZZ_CHECK(word == command.words.size() && redirection == command.redirections.size(),
             "more parts than the line holds");
  return 0;
}
