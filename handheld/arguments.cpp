#include "arguments.h"

#include <string_view>

namespace handheld {

const char kUsage[] = "Usage: FT /T pcfile | FT /R name | FT [mask] /L";

namespace {

bool IsOption(std::string_view arg, char letter) {
  return arg.size() == 2 && arg[0] == '/' && (arg[1] == letter || arg[1] == letter + ('a' - 'A'));
}

bool IsAnyOption(std::string_view arg) { return IsOption(arg, 'T') || IsOption(arg, 'R') || IsOption(arg, 'L'); }

}  // namespace

Command ParseArguments(int argc, char** argv) {
  Command command;
  if (argc == 2 && IsOption(argv[1], 'L')) {
    command.action = Action::kList;
    return command;
  }
  if (argc != 3) return command;
  std::string_view first = argv[1];
  std::string_view second = argv[2];
  if (IsOption(first, 'T') && !IsAnyOption(second)) {
    command = {Action::kTransmit, std::string(second)};
  } else if (IsOption(first, 'R') && !IsAnyOption(second)) {
    command = {Action::kReceive, std::string(second)};
  } else if (IsOption(second, 'L') && !IsAnyOption(first)) {
    command = {Action::kList, std::string(first)};
  } else if (IsOption(first, 'L') && !IsAnyOption(second)) {
    command = {Action::kList, std::string(second)};
  }
  return command;
}

}  // namespace handheld
