#pragma once
// The command lines ft understands, options in either case:
//   FT /T pcfile      send a PC file to the handheld
//   FT /R name        fetch a handheld file into the current directory
//   FT [mask] /L      list the handheld's files that match mask
//   ft --serve unix:PATH   be a simulated handheld on a socket
//   ft --help, ft --version

#include <string>

namespace handheld {

enum class Action { kInvalid, kTransmit, kReceive, kList, kServe, kHelp, kVersion };

struct Command {
  Action action = Action::kInvalid;
  std::string operand;  // the PC file, the handheld name, the mask or the socket
};

Command ParseArguments(int argc, char** argv);

extern const char kUsage[];
// ft --help: the commands, FT_PORT's forms, the environment, the exit codes.
extern const char kHelp[];
extern const char kVersion[];

}  // namespace handheld
