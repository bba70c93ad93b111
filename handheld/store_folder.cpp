#include "store_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "store_drive.h"

namespace handheld {

namespace {

std::string WithoutClosingSlashes(std::string path) {
  while (path.size() > 1 && path.ends_with('/')) path.pop_back();
  return path;
}

// mkdir -p, every folder it makes private to the user.
bool MakeFolders(const std::string& path, std::string& error) {
  for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    std::string part = path.substr(0, end);
    struct stat info {};
    if (stat(part.c_str(), &info) != 0 && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      error = std::strerror(errno);
      return false;
    }
    if (end == std::string::npos) return true;
  }
}

}  // namespace

std::string DefaultStoreFolder(const char* xdg_data_home, const char* home) {
  if (xdg_data_home != nullptr && xdg_data_home[0] == '/') {
    return WithoutClosingSlashes(xdg_data_home) + "/quorvel/handheld";
  }
  std::string home_folder = home != nullptr ? home : "";
  if (home_folder.empty()) {
    const passwd* user = getpwuid(getuid());
    if (user == nullptr || user->pw_dir == nullptr || user->pw_dir[0] == '\0') return "";
    home_folder = user->pw_dir;
  }
  return WithoutClosingSlashes(home_folder) + "/.local/share/quorvel/handheld";
}

bool ReadyStore(const std::string& store, bool by_default, std::string& reason) {
  const std::string folder = "the simulated handheld's folder " + store;
  std::string error;
  if (store.empty()) {
    reason = "the simulated handheld has no folder: there is no home folder to keep it in; set FT_STORE to one";
    return false;
  }
  if (by_default && !MakeFolders(store, error)) {
    reason = folder + " cannot be made: " + error + "; set FT_STORE to a folder of yours";
    return false;
  }
  if (simulated::StoreResponds(store)) return true;
  struct stat info {};
  if (stat(store.c_str(), &info) != 0 && errno == ENOENT) {
    reason = folder + " (FT_STORE) is missing; create it, or correct FT_STORE";
  } else {
    reason = folder + " (FT_STORE) is no folder that can be read";
  }
  return false;
}

}  // namespace handheld
