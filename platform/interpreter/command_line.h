#pragma once
// A command line read the DOS way: words split at blanks, "<", ">" and ">>"
// redirections (with or without a blank before the file name, also inside a
// word), and nothing else special: no quotes, no wildcard expansion,
// backslashes plain.

#include <string>
#include <string_view>
#include <vector>

namespace platform::interpreter {

struct Redirection {
  enum class Kind { kInput, kOutput, kAppend };
  Kind kind = Kind::kOutput;
  std::string file;  // a DOS name
};

struct ParsedCommand {
  std::vector<std::string> words;  // the program first, then its arguments
  std::vector<Redirection> redirections;  // in the order written
};

// False for a redirection without a file name.
bool ParseCommandLine(std::string_view line, ParsedCommand& command);

}  // namespace platform::interpreter
