#pragma once
// The program's own command line: -h or --help, -V or --version, and
// otherwise the optional directory mask. Only those two short forms and an
// argument that begins with "--" are options; everything else, and
// everything after a lone "--", is left for the workflows as the mask, so no
// mask is ever taken for an option.

#include <string>

namespace shell {

struct CommandLine {
  enum class Action { kRun, kHelp, kVersion, kBadOption };
  Action action = Action::kRun;
  std::string bad_option;  // kBadOption: the argument as given
  // kRun: the arguments left for the workflows, argv[first_argument] on.
  int first_argument = 1;
  int argument_count = 0;
};

CommandLine ParseCommandLine(int argc, const char* const* argv);

// What --help and --version print.
std::string UsageText();
std::string VersionText();

}  // namespace shell
