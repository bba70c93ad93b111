#include "copy_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace handheld {

namespace {

// The temporary file of the copy under way, for the signal handler: an
// interrupted transfer (Ctrl-C, a closed terminal) must not leave it behind.
char g_temporary[4096];
volatile sig_atomic_t g_has_temporary = 0;

void RemoveTemporaryAndExit(int sig) {
  if (g_has_temporary) unlink(g_temporary);
  signal(sig, SIG_DFL);
  raise(sig);
}

void GuardTemporary(const std::string& path) {
  std::size_t n = std::min(path.size(), sizeof g_temporary - 1);
  std::memcpy(g_temporary, path.data(), n);
  g_temporary[n] = '\0';
  g_has_temporary = 1;
  // A signal that the caller has us ignore stays ignored.
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    if (signal(sig, RemoveTemporaryAndExit) == SIG_IGN) signal(sig, SIG_IGN);
  }
}

void DropTemporary(bool remove) {
  if (remove && g_has_temporary) unlink(g_temporary);
  g_has_temporary = 0;
}

// FT_DELAY_MS slows each chunk down, so that the progress can be watched.
void DelayForDemo() {
  const char* delay = std::getenv("FT_DELAY_MS");
  if (delay == nullptr) return;
  long ms = std::strtol(delay, nullptr, 10);
  if (ms <= 0) return;
  struct timespec pause {ms / 1000, (ms % 1000) * 1'000'000};
  nanosleep(&pause, nullptr);
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

mode_t NewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Copies every byte from in to out, about twenty progress steps for a large file.
bool CopyBytes(int in, int out, std::uint64_t total, Progress& progress, std::string& error) {
  std::size_t chunk = static_cast<std::size_t>(std::clamp<std::uint64_t>(total / 20, 512, 65536));
  std::vector<char> buffer(chunk);
  std::uint64_t done = 0;
  ShowProgress(progress, done, total);
  while (true) {
    ssize_t n = read(in, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::string("read error: ") + std::strerror(errno);
      return false;
    }
    if (n == 0) break;
    if (!WriteAll(out, buffer.data(), static_cast<std::size_t>(n))) {
      error = std::string("write error: ") + std::strerror(errno);
      return false;
    }
    done += static_cast<std::uint64_t>(n);
    ShowProgress(progress, std::min(done, total), total);
    DelayForDemo();
  }
  ShowProgress(progress, total, total);
  return true;
}

}  // namespace

bool CopyThroughTemporary(const std::string& source, const std::string& target_folder,
                          const std::string& target_name, Progress& progress, std::string& error) {
  int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    error = std::string("cannot read: ") + std::strerror(errno);
    return false;
  }
  struct stat info {};
  if (fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(in);
    error = "not a file";
    return false;
  }
  // A leading dot keeps the temporary file out of every listing.
  std::string temporary = target_folder + "/.ft-XXXXXX";
  int out = mkostemp(temporary.data(), O_CLOEXEC);
  if (out < 0) {
    close(in);
    error = std::string("cannot write: ") + std::strerror(errno);
    return false;
  }
  GuardTemporary(temporary);
  bool ok = CopyBytes(in, out, static_cast<std::uint64_t>(info.st_size), progress, error);
  close(in);
  if (ok && fchmod(out, NewFileMode()) != 0) {
    error = std::string("cannot write: ") + std::strerror(errno);
    ok = false;
  }
  if (close(out) != 0 && ok) {
    error = std::string("write error: ") + std::strerror(errno);
    ok = false;
  }
  if (ok && rename(temporary.c_str(), (target_folder + "/" + target_name).c_str()) != 0) {
    error = std::string("cannot write: ") + std::strerror(errno);
    ok = false;
  }
  DropTemporary(!ok);
  return ok;
}

}  // namespace handheld
