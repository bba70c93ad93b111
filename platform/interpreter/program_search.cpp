/*
 * Turns a command's name into the host path of an executable regular file. Names with a colon or
 * backslash go through ResolvePath; the rest are tried directly in each search folder, where the
 * first hit wins.
 */
#include "program_search.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>

#include "dos.h"

namespace platform::interpreter {

namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  // The regular file test matters because a directory can pass X_OK too.
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string LowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

bool FindProgram(const std::string& name, std::string_view search_path, std::string& host_path) {
  if (name.empty()) return false;
  if (name.find_first_of(":\\") != std::string::npos) {
    // ResolvePath also succeeds for a missing file, so the second test decides; host_path may be
    // changed even when the result is false.
    return dos::ResolvePath(name, host_path) == 0 && IsExecutableFile(host_path);
  }
  // A host separator in a bare name would reach outside the PATH folders.
  if (name.find('/') != std::string::npos) return false;
  // FT. is FT, as the DOS view reads every name.
  const std::string bare(dos::WithoutClosingDot(name));
  const std::string lower = LowerCase(bare);
  std::size_t start = 0;
  // With start equal to the size, one last empty entry is read and skipped; start then passes the
  // size and ends the loop.
  while (start <= search_path.size()) {
    std::size_t end = search_path.find(':', start);
    if (end == std::string_view::npos) end = search_path.size();
    std::string folder(search_path.substr(start, end - start));
    start = end + 1;
    if (folder.empty()) continue;
    for (const std::string* candidate : {&bare, &lower}) {
      std::string path = folder + "/" + *candidate;
      if (IsExecutableFile(path)) {
        host_path = path;
        return true;
      }
    }
  }
  return false;
}

}  // namespace platform::interpreter
