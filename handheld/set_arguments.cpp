/*
 * Turns the arguments of an operation on a backup set into a Command, whose error is set when they
 * do not fit.
 */
#include <string_view>

#include "arguments.h"

namespace handheld {

// argv[1] must exist: it is read before argc is checked. An option other than --backup and
// --verify means restore.
Command ParseSetArguments(int argc, char** argv) {
  std::string_view option = argv[1];
  Command command;
  if (argc < 3 || std::string_view(argv[2]).empty()) {
    command.error = std::string(option) + (option == "--backup" ? " needs the folder for the set" : " needs a set");
    return command;
  }
  if (option == "--verify" && argc > 3) {
    command.error = "--verify takes one set: it lists the set's own patterns";
    return command;
  }
  command.action = option == "--backup" ? Action::kBackup : option == "--verify" ? Action::kVerify : Action::kRestore;
  command.operand = argv[2];
  for (int i = 3; i < argc; ++i) command.patterns.emplace_back(argv[i]);
  return command;
}

}  // namespace handheld
