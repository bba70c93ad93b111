/*
 * Makes a backup set's folders and opens its files for reading. MakeLayoutFolders and OpenSetFile
 * walk from the set's folder down, one part at a time, each opened relative to the descriptor of
 * the one above. With O_NOFOLLOW at each step, a symbolic link below the set stops the walk; a
 * single open of the whole path would refuse only a link in the last part.
 */
#include "set_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "backup_names.h"

namespace handheld::backup {

namespace {

std::string Reason(const std::string& what) { return what + ": " + std::strerror(errno); }

// The next folder down from an open folder, never through a symbolic link.
platform::OwnedFd OpenFolderBelow(int folder_fd, const std::string& name) {
  return platform::OwnedFd(openat(folder_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

}  // namespace

// Gives "?" when the time cannot be broken down or the text does not fit the 64 bytes.
std::string LocalTimeText(std::time_t when, const char* form) {
  std::tm local {};
  char text[64] = {};
  if (localtime_r(&when, &local) == nullptr || std::strftime(text, sizeof text, form, &local) == 0) return "?";
  return text;
}

bool MakeSetFolder(const std::string& folder, std::time_t now, std::string& set, std::string& error) {
  const std::string second = folder + "/" + LocalTimeText(now, "%Y-%m-%d_%H%M%S");
  // mkdir itself tells whether a name is taken, so no other run can slip in between a test and the
  // making. A taken 2027-01-03_194000 leads to 2027-01-03_194000-2, and so on to -1000; another
  // failure, such as a missing parent folder, ends the search at once.
  for (int n = 1; n <= 1000; ++n) {
    set = n == 1 ? second : second + "-" + std::to_string(n);
    if (mkdir(set.c_str(), 0700) == 0) {
      // 0700 whatever the umask says; chmod on the name made just now.
      if (chmod(set.c_str(), 0700) != 0) {
        error = Reason("cannot make the set " + set);
        return false;
      }
      return true;
    }
    if (errno != EEXIST) {
      error = Reason("cannot make the set " + set);
      return false;
    }
  }
  error = "cannot make the set " + second + ": a thousand sets of that second exist";
  return false;
}

bool MakeLayoutFolders(const std::string& set, const DosPath& file, std::string& folder, std::string& error) {
  platform::OwnedFd fd(open(set.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) {
    error = Reason("cannot write");
    return false;
  }
  std::vector<std::string> parts{std::string(1, file.drive)};
  for (const std::string& dos_folder : file.folders) parts.push_back(Utf8OfDos(dos_folder));
  folder = set;
  for (const std::string& part : parts) {
    // A folder that could not be made is a failure, never a file written
    // into the folder above it.
    if (mkdirat(fd.fd(), part.c_str(), 0700) != 0 && errno != EEXIST) {
      fd = platform::OwnedFd();
      break;
    }
    // EEXIST may mean a plain file or a link of that name; this open accepts only a real folder.
    fd = OpenFolderBelow(fd.fd(), part);
    if (!fd.valid()) break;
    folder += "/" + part;
  }
  if (!fd.valid()) {
    error = Reason("cannot write");
    return false;
  }
  return true;
}

platform::OwnedFd OpenSetFile(const std::string& set, const DosPath& file, std::string& error) {
  platform::OwnedFd fd(open(set.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  std::vector<std::string> parts{std::string(1, file.drive)};
  for (const std::string& dos_folder : file.folders) parts.push_back(Utf8OfDos(dos_folder));
  for (const std::string& part : parts) {
    if (!fd.valid()) break;
    fd = OpenFolderBelow(fd.fd(), part);
  }
  platform::OwnedFd file_fd(
      !fd.valid() ? -1 : openat(fd.fd(), Utf8OfDos(file.name).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!file_fd.valid()) {
    error = errno == ELOOP || errno == ENOTDIR ? "a symbolic link in its way" : std::strerror(errno);
  }
  fd.Close();
  struct stat info {};
  // The open file is asked, not its name, so what is tested is what will be read. A folder also
  // opens for reading and is refused here.
  if (file_fd.valid() && (fstat(file_fd.fd(), &info) != 0 || !S_ISREG(info.st_mode))) {
    error = "not a plain file";
    file_fd.Close();
  }
  return file_fd;
}

}  // namespace handheld::backup
