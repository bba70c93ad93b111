#include "safe_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "held_terminal.h"
#include "last_files.h"
#include "last_words.h"
#include "stop_line.h"

namespace handheld {

namespace {

constexpr std::string_view kTemporaryPrefix = ".ft-";
constexpr std::string_view kNameLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// The temporary file of the write under way, for the signal handler: its
// name in the folder that g_folder_fd holds open.
char g_temporary[256];
volatile sig_atomic_t g_folder_fd = -1;
volatile sig_atomic_t g_has_temporary = 0;

void RemoveTemporaryAndExit(int sig) {
  RestoreHeldTerminal();
  if (g_has_temporary) unlinkat(g_folder_fd, g_temporary, 0);
  WriteLastFiles();
  if (sig == SIGINT || sig == SIGTERM) SayStopLine();
  SayLastWords();
  signal(sig, SIG_DFL);
  raise(sig);
}

// Six random letters for the end of a temporary file's name.
void FillRandom(char* letters) {
  unsigned char random[6] = {};
  if (getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
    std::uint64_t seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    for (unsigned char& byte : random) {
      seed = seed * 6364136223846793005u + 1442695040888963407u;
      byte = static_cast<unsigned char>(seed >> 33);
    }
  }
  for (int i = 0; i < 6; ++i) letters[i] = kNameLetters[random[i] % kNameLetters.size()];
}

// The handlers are in place and the name known to them before the file
// exists, so that a signal at any moment finds either no file or the right
// name. The pid in the name keeps it from any other writer's.
bool CreateGuardedTemporary(int folder_fd, const std::string& prefix, platform::OwnedFd& fd) {
  if (prefix.size() + 7 > sizeof g_temporary) {
    errno = ENAMETOOLONG;
    return false;
  }
  GuardEndingSignals();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::memcpy(g_temporary, prefix.c_str(), prefix.size());
    FillRandom(g_temporary + prefix.size());
    g_temporary[prefix.size() + 6] = '\0';
    g_folder_fd = folder_fd;
    g_has_temporary = 1;
    fd = platform::OwnedFd(
        openat(folder_fd, g_temporary, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.valid()) return true;
    g_has_temporary = 0;
    if (errno != EEXIST) return false;
  }
  return false;
}

void DropTemporary(SafeWrite& write) {
  write.fd.Close();
  if (!write.temporary.empty()) unlinkat(write.folder_fd.fd(), write.temporary.c_str(), 0);
  write.temporary.clear();
  g_has_temporary = 0;
  write.folder_fd.Close();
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

// Puts the finished temporary file under a name that nothing holds: a hard
// link fails when the name is taken, where a rename would replace it.
bool PutUnderNewName(int folder_fd, const std::string& temporary, const std::string& name, std::string& error) {
  if (linkat(folder_fd, temporary.c_str(), folder_fd, name.c_str(), 0) == 0) return true;
  if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) {
    error = Reason("cannot write");
    return false;
  }
  // A file system without hard links: the name is checked, then renamed to.
  struct stat info {};
  if (fstatat(folder_fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT) {
    errno = EEXIST;
    error = Reason("cannot write");
    return false;
  }
  if (renameat(folder_fd, temporary.c_str(), folder_fd, name.c_str()) != 0) {
    error = Reason("cannot write");
    return false;
  }
  return true;
}

}  // namespace

void GuardEndingSignals() {
  // A signal that the caller has us ignore stays ignored.
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    if (signal(sig, RemoveTemporaryAndExit) == SIG_IGN) signal(sig, SIG_IGN);
  }
}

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

void RemoveStaleTemporaries(int folder_fd) {
  // The listing takes its own descriptor over, which closedir closes.
  platform::OwnedFd listing_fd(dup(folder_fd));
  DIR* dir = listing_fd.valid() ? fdopendir(listing_fd.fd()) : nullptr;
  if (dir == nullptr) return;
  listing_fd.Release();
  while (const dirent* entry = readdir(dir)) {
    pid_t pid = 0;
    if (!TemporaryWriter(entry->d_name, pid) || WriterRuns(pid)) continue;
    struct stat info {};
    if (fstatat(folder_fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) continue;
    unlinkat(folder_fd, entry->d_name, 0);
  }
  closedir(dir);
}

bool BeginSafeWrite(const std::string& folder, const WriteTarget& target, SafeWrite& write,
                    std::string& error) {
  write.folder_fd = platform::OwnedFd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!write.folder_fd.valid()) {
    error = Reason("cannot write");
    return false;
  }
  RemoveStaleTemporaries(write.folder_fd.fd());
  write.target = target;
  write.mode = NewFileMode();
  if (target.replaces) {
    // A replaced file keeps its permissions (a link that is replaced has
    // none of its own).
    struct stat info {};
    if (fstatat(write.folder_fd.fd(), target.host_name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(info.st_mode)) {
      write.mode = info.st_mode & 07777;
    }
  }
  std::string prefix = std::string(kTemporaryPrefix) + std::to_string(getpid()) + "-";
  if (!CreateGuardedTemporary(write.folder_fd.fd(), prefix, write.fd)) {
    error = Reason("cannot write");
    DropTemporary(write);
    return false;
  }
  write.temporary = g_temporary;
  return true;
}

bool WriteBytes(SafeWrite& write, const char* data, std::size_t size, std::string& error) {
  while (size > 0) {
    ssize_t n = ::write(write.fd.fd(), data, size);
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
  if (fchmod(write.fd.fd(), write.mode) != 0 || futimens(write.fd.fd(), times) != 0) {
    error = Reason("cannot write");
    ok = false;
  }
  if (ok && fsync(write.fd.fd()) != 0) {
    error = Reason("write error");
    ok = false;
  }
  // The close of a written file may be where a failed write shows.
  if (write.fd.Close() != 0 && ok) {
    error = Reason("write error");
    ok = false;
  }
  const std::string& name = write.target.host_name;
  if (ok && write.target.replaces) {
    if (renameat(write.folder_fd.fd(), write.temporary.c_str(), write.folder_fd.fd(), name.c_str()) == 0) {
      write.temporary.clear();
    } else {
      error = Reason("cannot write");
      ok = false;
    }
  } else if (ok) {
    // After a link the temporary name is removed below (after the fallback's
    // rename it is gone already, and removing it changes nothing).
    ok = PutUnderNewName(write.folder_fd.fd(), write.temporary, name, error);
  }
  // From here a run's last words count the file arrived.
  if (ok) MarkPutInPlace();
  // The rename is durable only once the folder itself is on the disk.
  if (ok) fsync(write.folder_fd.fd());
  DropTemporary(write);
  return ok;
}

void AbandonSafeWrite(SafeWrite& write) { DropTemporary(write); }

}  // namespace handheld
