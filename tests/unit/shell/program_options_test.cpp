// The program's options and its mask argument: only -h, -V and "--"
// arguments are options, the first one decides, and "--" ends them.

#include "program_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shell {
namespace {

using Action = CommandLine::Action;

TEST(CommandLine, OptionsAndTheMask) {
  struct Case {
    std::vector<const char*> args;  // after the program name
    Action action;
    int first_argument;
    int argument_count;
    std::string bad_option;
  };
  const Case cases[] = {
      {{}, Action::kRun, 1, 0, ""},
      {{"A:\\*.*"}, Action::kRun, 1, 1, ""},
      {{"A:\\*.*", "--help"}, Action::kRun, 1, 2, ""},  // after the mask: two arguments, no option
      {{"-h"}, Action::kHelp, 1, 0, ""},
      {{"-V"}, Action::kVersion, 1, 0, ""},
      {{"-v"}, Action::kRun, 1, 1, ""},
      {{"-hV"}, Action::kRun, 1, 1, ""},
      {{"--", "-h"}, Action::kRun, 2, 1, ""},
      {{"/?"}, Action::kRun, 1, 1, ""},
      {{"-"}, Action::kRun, 1, 1, ""},
      {{"--help"}, Action::kHelp, 1, 0, ""},
      {{"--version", "--bogus"}, Action::kVersion, 1, 0, ""},
      {{"--help", "A:\\*.*"}, Action::kHelp, 1, 0, ""},
      {{"--x"}, Action::kBadOption, 1, 0, "--x"},
      {{"--HELP"}, Action::kBadOption, 1, 0, "--HELP"},
      {{"--", "--help"}, Action::kRun, 2, 1, ""},
      {{"--"}, Action::kRun, 2, 0, ""},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv{"quorvel"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(testing::PrintToString(c.args));
    CommandLine line = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.bad_option, c.bad_option);
    if (c.action == Action::kRun) {
      EXPECT_EQ(line.first_argument, c.first_argument);
      EXPECT_EQ(line.argument_count, c.argument_count);
    }
  }
}

}  // namespace
}  // namespace shell
