#pragma once
// The PATH that a child gets. The command interpreter finds FT on it; an
// installed copy's ft lives beside quorvel, in a folder that the user's PATH
// need not name. So the running program's own folder is added to the end
// of PATH when PATH lacks it: an FT found earlier on PATH still wins.

#include <string>
#include <string_view>

namespace platform {

// path: the program's PATH (nullptr when unset). Answers path with ":" and
// folder added last, path as it is when one of its entries names folder
// (a trailing '/' aside), and folder alone when path is unset or empty.
std::string PathWithFolderLast(const char* path, std::string_view folder);

// The running program's host path (through /proc/self/exe); empty when it
// cannot be read.
std::string RunningProgramPath();

// The folder of a host path: everything before its last '/' ("/" for a
// file in the root).
std::string FolderOf(std::string_view host_path);

}  // namespace platform
