#pragma once
// A backup set's folder on the PC: FOLDER/YYYY-MM-DD_HHMMSS (local time),
// private to its user (mode 0700: it is a copy of private notes), made new
// for each backup and never taken over by a later one; inside it the
// folders of the layout, and the set's files opened without following a
// symbolic link anywhere, so that nothing read from it lies outside.

#include <ctime>
#include <string>

#include "owned_fd.h"
#include "set_paths.h"

namespace handheld::backup {

// The local time as text in strftime's form.
std::string LocalTimeText(std::time_t when, const char* form);

// Makes the set's folder in folder with exclusive creation: the second's
// name, or with -2, -3, ... after it when a set of that second exists.
// False, with why, when none can be made.
bool MakeSetFolder(const std::string& folder, std::time_t now, std::string& set, std::string& error);

// Makes the folders that hold file in the set (C, C/NOTES), each 0700;
// folder is the host path of the last.
bool MakeLayoutFolders(const std::string& set, const DosPath& file, std::string& folder, std::string& error);

// The set's file for a DOS path, opened for reading through the layout
// from the set's folder down, no part of it a symbolic link: nothing, with
// why, when it is not there or not a plain file.
platform::OwnedFd OpenSetFile(const std::string& set, const DosPath& file, std::string& error);

}  // namespace handheld::backup
