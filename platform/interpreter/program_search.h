#pragma once
// Where the program of a command line is: a DOS path through the drive
// mapping when the name has a drive or a backslash, otherwise the first PATH
// directory that holds it, as written or in lower case. The current directory
// is searched only when PATH names it, so a file planted where the user
// stands cannot run in place of the program meant.

#include <string>
#include <string_view>

namespace platform::interpreter {

// search_path: the host's PATH (folders separated by ':'; empty entries are
// skipped). False when no executable file is found.
bool FindProgram(const std::string& name, std::string_view search_path, std::string& host_path);

}  // namespace platform::interpreter
