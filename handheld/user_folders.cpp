/*
 * Builds the path of a per-user folder and creates its missing levels, outermost first.
 */
#include "user_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace handheld {

namespace {

// "/home/u//" becomes "/home/u"; a lone "/" is kept, so the result is never emptied.
std::string WithoutClosingSlashes(std::string path) {
  while (path.size() > 1 && path.ends_with('/')) path.pop_back();
  return path;
}

}  // namespace

std::string UserFolder(const char* xdg_home, const char* home, const std::string& home_relative,
                       const std::string& below) {
  if (xdg_home != nullptr && xdg_home[0] == '/') return WithoutClosingSlashes(xdg_home) + "/" + below;
  std::string home_folder = home != nullptr ? home : "";
  if (home_folder.empty()) {
    const passwd* user = getpwuid(getuid());
    if (user == nullptr || user->pw_dir == nullptr || user->pw_dir[0] == '\0') return "";
    home_folder = user->pw_dir;
  }
  return WithoutClosingSlashes(home_folder) + "/" + home_relative + "/" + below;
}

bool MakePrivateFolders(const std::string& path, std::string& error) {
  // The search starts at 1 to pass over a leading slash: "/a/b" gives "/a", then "/a/b", where
  // npos ends the loop.
  for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    std::string part = path.substr(0, end);
    struct stat info {};
    // EEXIST is accepted because another process may make the folder between stat and mkdir.
    if (stat(part.c_str(), &info) != 0 && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      error = std::strerror(errno);
      return false;
    }
    if (end == std::string::npos) return true;
  }
}

}  // namespace handheld
