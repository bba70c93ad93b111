/*
 * Reads the line in one pass from left to right: each round skips a blank, takes a redirection
 * with its file name, or takes a word. Words and redirections go to separate lists, each in
 * written order.
 */
#include "command_line.h"

namespace platform::interpreter {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsRedirect(char c) { return c == '<' || c == '>'; }
bool EndsWord(char c) { return IsBlank(c) || IsRedirect(c); }

}  // namespace

bool ParseCommandLine(std::string_view line, ParsedCommand& command) {
  command = ParsedCommand{};
  std::size_t i = 0;
  while (i < line.size()) {
    if (IsBlank(line[i])) {
      ++i;
      continue;
    }
    if (IsRedirect(line[i])) {
      Redirection redirection;
      if (line[i] == '<') {
        redirection.kind = Redirection::Kind::kInput;
        ++i;
      } else if (i + 1 < line.size() && line[i + 1] == '>') {
        redirection.kind = Redirection::Kind::kAppend;
        i += 2;
      } else {
        redirection.kind = Redirection::Kind::kOutput;
        ++i;
      }
      while (i < line.size() && IsBlank(line[i])) ++i;
      std::size_t start = i;
      while (i < line.size() && !EndsWord(line[i])) ++i;
      // The name is empty at the end of the line or before another redirect sign, as in A >>> B.
      if (i == start) return false;
      redirection.file = std::string(line.substr(start, i - start));
      command.redirections.push_back(redirection);
      continue;
    }
    std::size_t start = i;
    while (i < line.size() && !EndsWord(line[i])) ++i;
    // A digit before a sign is ordinary text: A 2>B gives the words A and 2.
    command.words.emplace_back(line.substr(start, i - start));
  }
  return true;
}

}  // namespace platform::interpreter
