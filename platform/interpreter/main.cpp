// The command interpreter that stands in for the one named by COMSPEC:
// "quorvel-command /C line" runs line with DOS rules (see command_line.h and
// program_search.h) and ends with the program's exit code.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dos.h"
#include "command_line.h"
#include "program_search.h"
#include "redirection.h"

namespace {

void Say(const char* message) {
  std::fputs(message, stderr);
  std::fputs("\n", stderr);
}

// The command tail as one string: the words after the program name, one blank
// between them, as DOS hands a tail over.
std::string CommandTail(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  return tail;
}

}  // namespace

int main(int argc, char** argv) {
  namespace interpreter = platform::interpreter;
  std::string tail = CommandTail(argc, argv);
  std::size_t start = tail.find_first_not_of(" \t");
  if (start == std::string::npos || (tail.compare(start, 2, "/C") != 0 && tail.compare(start, 2, "/c") != 0)) {
    Say("Usage: quorvel-command /C command line");
    return 1;
  }
  std::string line = tail.substr(start + 2);

  platform::dos::InitDrives();
  interpreter::ParsedCommand command;
  if (!interpreter::ParseCommandLine(line, command)) {
    Say("Syntax error");
    return 1;
  }
  const char* message = nullptr;
  if (!interpreter::ApplyRedirections(command.redirections, message)) {
    Say(message);
    return 1;
  }
  if (command.words.empty()) return 0;

  const char* path_variable = std::getenv("PATH");
  std::string program;
  if (!interpreter::FindProgram(command.words[0], path_variable != nullptr ? path_variable : "", program)) {
    Say("Bad command or file name");
    return 1;
  }
  std::vector<char*> arguments;
  arguments.push_back(program.data());
  for (std::size_t i = 1; i < command.words.size(); ++i) arguments.push_back(command.words[i].data());
  arguments.push_back(nullptr);
  execv(program.c_str(), arguments.data());
  Say("Bad command or file name");
  return 1;
}
