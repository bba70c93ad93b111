#include "safe_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace handheld {

namespace {

constexpr std::string_view kTemporaryPrefix = ".ft-";

// The temporary file of the write under way, for the signal handler.
char g_temporary[4096];
volatile sig_atomic_t g_has_temporary = 0;

void RemoveTemporaryAndExit(int sig) {
  if (g_has_temporary) unlink(g_temporary);
  signal(sig, SIG_DFL);
  raise(sig);
}

// The handlers are in place and the name known to them before the file
// exists: mkostemp fills in the name in place, then creates the file, so a
// signal at any moment finds either no file or the right name.
bool CreateGuardedTemporary(const std::string& pattern, int& fd) {
  if (pattern.size() >= sizeof g_temporary) {
    errno = ENAMETOOLONG;
    return false;
  }
  // A signal that the caller has us ignore stays ignored.
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    if (signal(sig, RemoveTemporaryAndExit) == SIG_IGN) signal(sig, SIG_IGN);
  }
  std::memcpy(g_temporary, pattern.c_str(), pattern.size() + 1);
  g_has_temporary = 1;
  fd = mkostemp(g_temporary, O_CLOEXEC);
  if (fd < 0) g_has_temporary = 0;
  return fd >= 0;
}

void DropTemporary(SafeWrite& write) {
  if (write.fd >= 0) close(write.fd);
  write.fd = -1;
  if (!write.temporary.empty()) unlink(write.temporary.c_str());
  write.temporary.clear();
  g_has_temporary = 0;
}

std::string Reason(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

mode_t NewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

bool WriterRuns(pid_t pid) {
  if (pid == getpid()) return true;
  return kill(pid, 0) == 0 || errno == EPERM;
}

// The rename is durable only once the folder itself is on the disk.
void FlushFolder(const std::string& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// Puts the finished temporary file under a name that nothing holds: a hard
// link fails when the name is taken, where a rename would replace it.
bool PutUnderNewName(const std::string& temporary, const std::string& path, std::string& error) {
  if (link(temporary.c_str(), path.c_str()) == 0) return true;
  if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) {
    error = Reason("cannot write");
    return false;
  }
  // A file system without hard links: the name is checked, then renamed to.
  struct stat info {};
  if (lstat(path.c_str(), &info) == 0 || errno != ENOENT) {
    errno = EEXIST;
    error = Reason("cannot write");
    return false;
  }
  if (rename(temporary.c_str(), path.c_str()) != 0) {
    error = Reason("cannot write");
    return false;
  }
  return true;
}

}  // namespace

bool TemporaryWriter(std::string_view host_name, pid_t& pid) {
  if (!host_name.starts_with(kTemporaryPrefix)) return false;
  std::string_view rest = host_name.substr(kTemporaryPrefix.size());
  std::size_t dash = rest.find('-');
  if (dash == 0 || dash == std::string_view::npos || rest.size() - dash - 1 != 6) return false;
  long value = 0;
  auto [end, failure] = std::from_chars(rest.data(), rest.data() + dash, value);
  if (failure != std::errc() || end != rest.data() + dash || value <= 0) return false;
  pid = static_cast<pid_t>(value);
  return pid == value;
}

void RemoveStaleTemporaries(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  int dir_fd = dirfd(dir);
  while (const dirent* entry = readdir(dir)) {
    pid_t pid = 0;
    if (!TemporaryWriter(entry->d_name, pid) || WriterRuns(pid)) continue;
    struct stat info {};
    if (fstatat(dir_fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) continue;
    unlinkat(dir_fd, entry->d_name, 0);
  }
  closedir(dir);
}

bool BeginSafeWrite(const std::string& folder, const WriteTarget& target, SafeWrite& write,
                    std::string& error) {
  RemoveStaleTemporaries(folder);
  write.folder = folder;
  write.target = target;
  write.mode = NewFileMode();
  if (target.replaces) {
    // A replaced file keeps its permissions.
    struct stat info {};
    if (stat((folder + "/" + target.host_name).c_str(), &info) == 0) write.mode = info.st_mode & 07777;
  }
  std::string pattern = folder + "/" + std::string(kTemporaryPrefix) + std::to_string(getpid()) + "-XXXXXX";
  if (!CreateGuardedTemporary(pattern, write.fd)) {
    error = Reason("cannot write");
    return false;
  }
  write.temporary = g_temporary;
  return true;
}

bool WriteBytes(SafeWrite& write, const char* data, std::size_t size, std::string& error) {
  while (size > 0) {
    ssize_t n = ::write(write.fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = Reason("write error");
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool FinishSafeWrite(SafeWrite& write, const struct timespec& modified, std::string& error) {
  const struct timespec times[2] = {{0, UTIME_NOW}, modified};
  bool ok = true;
  if (fchmod(write.fd, write.mode) != 0 || futimens(write.fd, times) != 0) {
    error = Reason("cannot write");
    ok = false;
  }
  if (ok && fsync(write.fd) != 0) {
    error = Reason("write error");
    ok = false;
  }
  int fd = write.fd;
  write.fd = -1;
  if (close(fd) != 0 && ok) {
    error = Reason("write error");
    ok = false;
  }
  std::string path = write.folder + "/" + write.target.host_name;
  if (ok && write.target.replaces) {
    if (rename(write.temporary.c_str(), path.c_str()) == 0) {
      write.temporary.clear();
    } else {
      error = Reason("cannot write");
      ok = false;
    }
  } else if (ok) {
    // After a link the temporary name is removed below (after the fallback's
    // rename it is gone already, and removing it changes nothing).
    ok = PutUnderNewName(write.temporary, path, error);
  }
  DropTemporary(write);
  if (ok) FlushFolder(write.folder);
  return ok;
}

void AbandonSafeWrite(SafeWrite& write) { DropTemporary(write); }

}  // namespace handheld
