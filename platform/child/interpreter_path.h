#pragma once
// Which command interpreter runs a command line when COMSPEC is unset: the
// quorvel-command built with the program. It lives beside the program in
// the build folder and in an installed bin/; a program copied elsewhere
// finds it where the install put it.

#include <string>
#include <string_view>

namespace platform {

inline constexpr const char* kInterpreterName = "quorvel-command";

// program_path: the running program's host path; install_bindir: the bin/
// folder of the install. The interpreter beside the program when it is
// there and executable, else the installed one when that is, else the one
// beside the program (whose load then fails as not found).
std::string BuiltInInterpreter(std::string_view program_path, std::string_view install_bindir);

}  // namespace platform
