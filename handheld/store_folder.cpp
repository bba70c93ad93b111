/*
 * Settles which folder the simulated handheld serves from, or the reason it cannot. An empty path
 * from DefaultStoreFolder is turned down by ReadyStore before anything touches the disk.
 */
#include "store_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "store_drive.h"
#include "user_folders.h"

namespace handheld {

std::string DefaultStoreFolder(const char* xdg_data_home, const char* home) {
  return UserFolder(xdg_data_home, home, ".local/share", "quorvel/handheld");
}

bool ReadyStore(const std::string& store, bool by_default, std::string& reason) {
  const std::string folder = "the simulated handheld's folder " + store;
  std::string error;
  if (store.empty()) {
    reason = "the simulated handheld has no folder: there is no home folder to keep it in; set FT_STORE to one";
    return false;
  }
  if (by_default && !MakePrivateFolders(store, error)) {
    reason = folder + " cannot be made: " + error + "; set FT_STORE to a folder of yours";
    return false;
  }
  if (simulated::StoreResponds(store)) return true;
  struct stat info {};
  // This stat only picks the wording: ENOENT means missing, and every other case, such as a denied
  // path, gets the second message.
  if (stat(store.c_str(), &info) != 0 && errno == ENOENT) {
    reason = folder + " (FT_STORE) is missing; create it, or correct FT_STORE";
  } else {
    reason = folder + " (FT_STORE) is no folder that can be read";
  }
  return false;
}

}  // namespace handheld
