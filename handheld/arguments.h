#pragma once
// The command lines ft understands, options in either case:
//   FT /T pcfile      send a PC file to the handheld
//   FT /R name        fetch a handheld file into the current directory
//   FT [mask] /L      list the handheld's files that match mask

#include <string>

namespace handheld {

enum class Action { kInvalid, kTransmit, kReceive, kList };

struct Command {
  Action action = Action::kInvalid;
  std::string operand;  // the PC file, the handheld name or the mask
};

Command ParseArguments(int argc, char** argv);

extern const char kUsage[];

}  // namespace handheld
