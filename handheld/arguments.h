#pragma once
// The command lines ft understands, options in either case:
//   FT /T pcfile [name]   send a PC file to the handheld (as name, or as
//                         FT_DIR + its DOS name)
//   FT /R name        fetch a handheld file into the current directory
//   FT [mask] /L      list the handheld's files that match mask
//   ft --serve unix:PATH   be a simulated handheld on a socket
//   ft --probe [PORT]      list the PC's ports, or check one step by step
//   ft --help, ft --version, each on its own
// A first argument such as --word is an option, and one ft does not have
// is refused; what follows /T, /R or /L is always a name.

#include <string>

namespace handheld {

enum class Action { kInvalid, kTransmit, kReceive, kList, kServe, kProbe, kHelp, kVersion };

struct Command {
  Action action = Action::kInvalid;
  std::string operand;  // the PC file, the handheld name, the mask, the socket or the port to probe
  std::string send_as;  // FT /T pcfile name: the name; empty for FT_DIR + the DOS name
  std::string error;    // kInvalid: what is wrong, said before the usage (may be empty)
};

Command ParseArguments(int argc, char** argv);

extern const char kUsage[];
// ft --help: the commands, FT_PORT's forms, the environment, the exit codes.
std::string HelpText();
extern const char kVersion[];

}  // namespace handheld
