// Open, close and delete (services 3Dh, 3Eh, 41h). A handle is the host's
// file descriptor.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "dos_internal.h"

namespace platform::dos {

namespace {

// DOS takes no wildcards here: such a name names no file.
bool NamesOneFile(std::string_view dos_path) {
  std::string_view directory;
  std::string_view name;
  SplitDosPath(dos_path, directory, name);
  return name.find_first_of("*?") == std::string_view::npos;
}

}  // namespace

int OpenFile(std::string_view name, int mode, int& handle) {
  int flags = 0;
  switch (mode) {
    case kOpenRead:
      flags = O_RDONLY;
      break;
    case kOpenWrite:
      flags = O_WRONLY;
      break;
    case kOpenReadWrite:
      flags = O_RDWR;
      break;
    default:
      return kInvalidAccessCode;
  }
  std::string host_path;
  int error = ResolvePath(name, host_path);
  if (error != 0) return error;
  if (!NamesOneFile(name)) return kFileNotFound;
  // Non-blocking only for the open itself: a fifo without a writer must not hang it.
  int fd = open(host_path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return DosErrorFromErrno(errno, kFileNotFound);
  struct stat info {};
  error = 0;
  if (fstat(fd, &info) != 0) {
    error = DosErrorFromErrno(errno, kFileNotFound);
  } else if (S_ISDIR(info.st_mode)) {
    error = kAccessDenied;
  } else if (mode != kOpenRead && IsReadOnly(info, host_path)) {
    error = kAccessDenied;
  }
  if (error == 0 && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    error = DosErrorFromErrno(errno, kFileNotFound);
  }
  if (error != 0) {
    close(fd);
    return error;
  }
  handle = fd;
  return 0;
}

namespace {

int CreationErrorAt(std::string_view name, std::string& host_path) {
  int error = ResolvePath(name, host_path);
  if (error != 0) return error;
  if (!NamesOneFile(name)) return kPathNotFound;
  struct stat info {};
  if (lstat(host_path.c_str(), &info) == 0) {
    if (S_ISLNK(info.st_mode) || S_ISDIR(info.st_mode)) return kAccessDenied;
    return IsReadOnly(info, host_path) ? kAccessDenied : 0;
  }
  if (errno != ENOENT) return DosErrorFromErrno(errno, kPathNotFound);
  std::size_t slash = host_path.find_last_of('/');
  std::string folder = slash == 0 ? "/" : host_path.substr(0, slash);
  if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    return DosErrorFromErrno(errno, kPathNotFound);
  }
  return 0;
}

}  // namespace

int CreationError(std::string_view name) {
  std::string host_path;
  return CreationErrorAt(name, host_path);
}

int CreateFile(std::string_view name, bool append, int& handle) {
  std::string host_path;
  int error = CreationErrorAt(name, host_path);
  if (error != 0) return error;
  // O_NOFOLLOW: a link planted since the check is refused all the same.
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | (append ? O_APPEND : O_TRUNC);
  int fd = open(host_path.c_str(), flags, 0666);
  if (fd < 0) return errno == ELOOP ? kAccessDenied : DosErrorFromErrno(errno, kPathNotFound);
  handle = fd;
  return 0;
}

int CloseFile(int handle) {
  if (handle < 0) return kInvalidHandle;
  if (close(handle) != 0) return DosErrorFromErrno(errno, kInvalidHandle);
  return 0;
}

// A directory and a read-only file cannot be deleted, as under DOS.
int DeleteFile(std::string_view name) {
  std::string host_path;
  int error = ResolvePath(name, host_path);
  if (error != 0) return error;
  if (!NamesOneFile(name)) return kFileNotFound;
  struct stat info {};
  if (lstat(host_path.c_str(), &info) != 0) return DosErrorFromErrno(errno, kFileNotFound);
  if (S_ISLNK(info.st_mode) && stat(host_path.c_str(), &info) != 0) info = {};  // a broken link goes
  if (S_ISDIR(info.st_mode)) return kAccessDenied;
  if (info.st_mode != 0 && IsReadOnly(info, host_path)) return kAccessDenied;
  if (unlink(host_path.c_str()) != 0) return DosErrorFromErrno(errno, kFileNotFound);
  return 0;
}

}  // namespace platform::dos
