#include "arguments.h"

#include <string_view>

namespace handheld {

const char kUsage[] = "Usage: FT /T pcfile | FT /R name | FT [mask] /L | ft --serve unix:PATH | ft --help";

const char kVersion[] = "ft 1.1 (Quorvel)\n";

const char kHelp[] =
    "Usage: FT /T pcfile      send a PC file to the handheld (FT_DIR + its DOS name)\n"
    "       FT /R name        fetch a handheld file into the current directory\n"
    "       FT [mask] /L      list the handheld's files that match mask\n"
    "       ft --serve unix:PATH   be a simulated handheld (FT_STORE) on a socket\n"
    "\n"
    "FT_PORT      sim (the default: a simulated handheld over FT_STORE), /dev/parportN,\n"
    "             gpiochipN:A,B,C,D (output data, output clock, input clock, input data;\n"
    "             gpiochip0:17,4,27,22 on a Raspberry Pi), unix:PATH, or the USB adapter:\n"
    "             serial:PATH, /dev/ttyUSBn, /dev/ttyACMn\n"
    "FT_DIR       the handheld folder for bare names (default C:\\)\n"
    "FT_TIMEOUT   seconds to wait for the handheld (default 5)\n"
    "FT_OVERWRITE 1: overwrite existing files when there is no terminal to ask on\n"
    "FT_STORE     the simulated handheld's drive C: (default ~/.local/share/quorvel/handheld)\n"
    "FT_STORE_LIMIT  the bytes the simulated handheld holds at most\n"
    "\n"
    "Exit codes: 0 done, 1 a PC file problem, 2 bad arguments or settings,\n"
    "3 handheld not responding, 4 transmission error, 5 not found on the handheld,\n"
    "6 invalid destination, 7 handheld disk full, 8 not overwritten,\n"
    "9 larger than 32 MiB, 10 port cannot be opened\n";

namespace {

bool IsOption(std::string_view arg, char letter) {
  return arg.size() == 2 && arg[0] == '/' && (arg[1] == letter || arg[1] == letter + ('a' - 'A'));
}

bool IsAnyOption(std::string_view arg) { return IsOption(arg, 'T') || IsOption(arg, 'R') || IsOption(arg, 'L'); }

}  // namespace

Command ParseArguments(int argc, char** argv) {
  Command command;
  if (argc == 2 && std::string_view(argv[1]) == "--help") return {Action::kHelp, {}};
  if (argc == 2 && std::string_view(argv[1]) == "--version") return {Action::kVersion, {}};
  if (argc == 3 && std::string_view(argv[1]) == "--serve") {
    std::string_view where = argv[2];
    if (where.starts_with("unix:") && where.size() > 5) command = {Action::kServe, std::string(where.substr(5))};
    return command;
  }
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
