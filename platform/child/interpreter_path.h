#pragma once
// Which command interpreter runs a command line when COMSPEC is unset: the
// quorvel-command built with the program. An install puts it with the other
// helper programs, off the users' PATH (libexec/quorvel beside bin/); in the
// build folder it lies beside the program.

#include <string>
#include <string_view>

namespace platform {

inline constexpr const char* kInterpreterName = "quorvel-command";

// program_path: the running program's host path; helper_folder: the
// installed interpreter's folder relative to the program's own
// ("../libexec/quorvel"). The installed interpreter when it is there and
// executable, else the one beside the program (whose load then fails as
// not found when there is none).
std::string BuiltInInterpreter(std::string_view program_path, std::string_view helper_folder);

}  // namespace platform
