#pragma once
// Where a handheld file lies in a backup set: C:\NOTES\TODO.TXT is
// C/NOTES/TODO.TXT under the set's folder. Only plain DOS names make a
// path, so no path leads out of the set; the patterns a backup lists are
// held to the same rule before anything is listed.

#include <string>
#include <string_view>
#include <vector>

namespace handheld::backup {

// A file (or, with name empty, a folder) on one of the handheld's drives,
// in code page 437.
struct DosPath {
  char drive = 'C';
  std::vector<std::string> folders;  // from the root down
  std::string name;
};

// C:\NOTES\TODO.TXT; a folder ends with its backslash (C:\NOTES\).
std::string DosPathText(const DosPath& path);
// C/NOTES/TODO.TXT in UTF-8, relative to the set.
std::string LayoutPath(const DosPath& path);
// The set's folders that hold the file: C, C/NOTES.
std::vector<std::string> LayoutFolders(const DosPath& path);
// A DOS path of a file as the manifest holds it (UTF-8); false unless its
// drive is a letter and every part a plain DOS name.
bool ParseManifestPath(std::string_view utf8, DosPath& path);

struct BackupPattern {
  DosPath folder;    // the listed folder; its name is empty
  std::string mask;  // *.*, *.TXT, TODO.TXT
  // The pattern as the handheld is asked, C:\NOTES\*.* (code page 437).
  std::string Text() const { return DosPathText(folder) + mask; }
};

// A pattern from the command line (UTF-8) as it is listed: upper-cased, a
// bare mask in handheld_dir, a folder without a mask meaning *.*. False,
// with why, unless its drive is a letter, its folders plain DOS names and
// its mask a plain DOS name with wildcards.
bool ParsePattern(std::string_view utf8, const std::string& handheld_dir, BackupPattern& pattern,
                  std::string& error);

// True when the file is one the pattern lists: the same folder, and its
// name matching the mask by the DOS rule, without case.
bool PatternMatches(const BackupPattern& pattern, const DosPath& file);

}  // namespace handheld::backup
