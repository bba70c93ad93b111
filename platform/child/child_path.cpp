/*
 * Finds the running program's folder and adds it to a PATH value; entries are compared as text, so
 * links and relative names are not resolved.
 */
#include "child_path.h"

#include <unistd.h>

namespace platform {

namespace {

// A lone "/" stays, so the root does not turn into an empty entry.
std::string_view WithoutTrailingSlashes(std::string_view entry) {
  while (entry.size() > 1 && entry.back() == '/') entry.remove_suffix(1);
  return entry;
}

}  // namespace

std::string PathWithFolderLast(const char* path, std::string_view folder) {
  if (path == nullptr || *path == '\0') return std::string(folder);
  std::string_view rest = path;
  std::string_view wanted = WithoutTrailingSlashes(folder);
  while (true) {
    std::size_t colon = rest.find(':');
    // Without a colon, substr takes the whole rest, so the last entry is compared before the loop
    // ends.
    if (WithoutTrailingSlashes(rest.substr(0, colon)) == wanted) return path;
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  std::string extended = path;
  extended += ':';
  extended += folder;
  return extended;
}

std::string RunningProgramPath() {
  std::string self(4096, '\0');
  ssize_t length = readlink("/proc/self/exe", self.data(), self.size());
  // A result that fills the buffer may have been cut, so it counts as unreadable.
  if (length <= 0 || static_cast<std::size_t>(length) >= self.size()) return "";
  self.resize(static_cast<std::size_t>(length));
  return self;
}

std::string FolderOf(std::string_view host_path) {
  std::size_t slash = host_path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  return std::string(host_path.substr(0, slash));
}

}  // namespace platform
