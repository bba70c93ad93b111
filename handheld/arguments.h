#pragma once
// The command lines ft understands, options in either case:
//   FT /T pcfile ... [name | folder\]   send PC files to the handheld
//                         (send_plan.h says which names mean what)
//   FT /R name ...    fetch handheld files (or patterns' matches) into the
//                     current directory
//   FT [mask] /L      list the handheld's files that match mask
//   ft --text ..., ft --binary ...   before /T or /R: every file of the run
//                     moves as text, or none does (text_choice.h)
//   ft --serve unix:PATH   be a simulated handheld on a socket
//   ft --probe [PORT]      list the PC's ports, or check one step by step
//   ft --backup FOLDER [pattern ...]   copy the handheld's files into a new set
//   ft --verify SET                    compare a set with the handheld
//   ft --restore SET [pattern ...]     send a set's files back
//   ft --where             say which handheld the settings lead to
//   ft --help, ft --version, each on its own
// A first argument such as --word is an option, and one ft does not have
// is refused; what follows /T, /R or /L is always a name.

#include <string>
#include <vector>

namespace handheld {

enum class Action { kInvalid, kTransmit, kReceive, kList, kServe, kProbe, kHelp, kVersion, kBackup, kVerify, kRestore, kWhere };
// --text or --binary before the command, or neither.
enum class TextSwitch { kNone, kText, kBinary };

struct Command {
  Action action = Action::kInvalid;
  std::string operand;  // the first name, the mask, the socket or the port to probe
  std::vector<std::string> operands;  // FT /T and FT /R: every name after the option, in order
  std::string error;    // kInvalid: what is wrong, said before the usage (may be empty)
  std::vector<std::string> patterns;  // --backup, --restore: the handheld patterns after the folder
  TextSwitch text = TextSwitch::kNone;
};

Command ParseArguments(int argc, char** argv);
// --backup, --verify and --restore, argv[1] being one of them.
Command ParseSetArguments(int argc, char** argv);

extern const char kUsage[];
// ft --help: the commands, FT_PORT's forms, the environment, the exit codes.
std::string HelpText();
extern const char kVersion[];

}  // namespace handheld
