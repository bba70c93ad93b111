#pragma once
// Files that an ending signal (Ctrl-C, SIGTERM, a closed terminal) still
// writes before ft ends: a backup's manifest as the run stands then, so
// that a set broken off says what it holds. The texts are made beforehand,
// each time the run moves on; the signal handler only writes them, the
// safe way (a temporary file, flushed, then linked under a name that
// nothing holds yet), with calls that are safe inside a handler.

#include <string>
#include <utility>
#include <vector>

namespace handheld {

// From now on the files (name and text) go into folder on an ending
// signal; false when the folder cannot be opened. The folder is opened by
// the first call and stays the same until ClearLastFiles; a later call
// replaces only the texts.
bool SetLastFiles(const std::string& folder, const std::vector<std::pair<std::string, std::string>>& files);
// The same, but when the file present (a path below the folder) exists as
// the signal comes, if_present is written instead: the texts for a file
// that was being put in place as the run stood.
bool SetLastFiles(const std::string& folder, const std::vector<std::pair<std::string, std::string>>& files,
                  const std::string& present, const std::vector<std::pair<std::string, std::string>>& if_present);
// Nothing more is written on a signal (the run wrote its files itself),
// and the folder is let go.
void ClearLastFiles();
// Writes the last files, once; safe inside a signal handler.
void WriteLastFiles();

}  // namespace handheld
