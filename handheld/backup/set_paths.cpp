/*
 * Takes DOS paths and patterns apart into drive, folders and last part, and builds the set's paths
 * from them. ParseManifestPath and ParsePattern both turn UTF-8 into code page 437, split it with
 * SplitAtRoot and then test each part, so a DosPath is fit for use only when they return true.
 * LayoutPath and LayoutFolders go the other way and test nothing themselves.
 */
#include "set_paths.h"

#include "backup_names.h"
#include "dos.h"

namespace handheld::backup {

namespace dos = platform::dos;

namespace {

bool DriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// "X:\A\B\" and the rest behind the last backslash; false when text does
// not begin with a drive and its root.
bool SplitAtRoot(std::string_view text, char& drive, std::vector<std::string>& folders, std::string_view& last) {
  if (text.size() < 3 || !DriveLetter(text[0]) || text[1] != ':' || text[2] != '\\') return false;
  drive = dos::UpperAsciiChar(text[0]);
  folders.clear();
  std::string_view rest = text.substr(3);
  for (std::size_t slash; (slash = rest.find('\\')) != std::string_view::npos; rest = rest.substr(slash + 1)) {
    folders.emplace_back(rest.substr(0, slash));
  }
  last = rest;
  return true;
}

}  // namespace

std::string DosPathText(const DosPath& path) {
  std::string text = std::string(1, path.drive) + ":\\";
  for (const std::string& folder : path.folders) text += folder + "\\";
  return text + path.name;
}

std::string LayoutPath(const DosPath& path) {
  std::string layout(1, path.drive);
  for (const std::string& folder : path.folders) layout.append(1, '/').append(Utf8OfDos(folder));
  if (!path.name.empty()) layout.append(1, '/').append(Utf8OfDos(path.name));
  return layout;
}

std::vector<std::string> LayoutFolders(const DosPath& path) {
  std::vector<std::string> folders{std::string(1, path.drive)};
  for (const std::string& folder : path.folders) {
    // A copy, so that the shorter path stays in the list: C, then C/NOTES, then C/NOTES/OLD.
    std::string below = folders.back();
    folders.push_back(below.append(1, '/').append(Utf8OfDos(folder)));
  }
  return folders;
}

bool ParseManifestPath(std::string_view utf8, DosPath& path) {
  std::string text;
  std::string_view last;
  if (!DosOfUtf8(utf8, text) || !SplitAtRoot(text, path.drive, path.folders, last)) return false;
  path.name = last;
  if (!PlainDosName(path.name)) return false;
  for (const std::string& folder : path.folders) {
    if (!PlainDosName(folder)) return false;
  }
  return true;
}

bool ParsePattern(std::string_view utf8, const std::string& handheld_dir, BackupPattern& pattern,
                  std::string& error) {
  std::string text;
  if (!DosOfUtf8(utf8, text)) {
    error = "a pattern with characters the handheld cannot name: " + std::string(utf8);
    return false;
  }
  // The mask is joined to handheld_dir as it stands, so that must end with its backslash:
  // "C:\NOTES\" and "*.txt" make "C:\NOTES\*.TXT". An empty pattern becomes the folder alone and
  // so lists *.*.
  text = dos::UpperAscii(text);
  // A bare mask is in FT_DIR, as for FT mask /L.
  if (text.find_first_of(":\\") == std::string::npos) text = dos::UpperAscii(handheld_dir) + text;
  std::string_view last;
  if (!SplitAtRoot(text, pattern.folder.drive, pattern.folder.folders, last)) {
    error = "a pattern names its drive and folder, as C:\\NOTES\\*.*: " + std::string(utf8);
    return false;
  }
  pattern.folder.name.clear();
  for (const std::string& folder : pattern.folder.folders) {
    if (!PlainDosName(folder)) {
      error = "the folder of a pattern must be plain DOS names: " + std::string(utf8);
      return false;
    }
  }
  // Only a closing backslash marks a folder: "C:\NOTES\" lists all of NOTES, but "C:\NOTES" asks
  // for the name NOTES in the root.
  pattern.mask = last.empty() ? "*.*" : std::string(last);
  if (!PlainDosMask(pattern.mask)) {
    error = "the last part of a pattern must be a DOS name or mask: " + std::string(utf8);
    return false;
  }
  return true;
}

bool PatternMatches(const BackupPattern& pattern, const DosPath& file) {
  // The folder counts must be equal, so C:\NOTES\*.* does not take C:\NOTES\OLD\A.TXT. Drives are
  // compared as they are, since SplitAtRoot has upper-cased them, and ParsePattern has done the
  // same for the mask.
  if (file.drive != pattern.folder.drive || file.folders.size() != pattern.folder.folders.size()) return false;
  for (std::size_t i = 0; i < file.folders.size(); ++i) {
    if (NameKey(file.folders[i]) != NameKey(pattern.folder.folders[i])) return false;
  }
  return dos::MatchesPattern(pattern.mask, NameKey(file.name));
}

}  // namespace handheld::backup
