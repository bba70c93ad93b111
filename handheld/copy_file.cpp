/*
 * Copies a regular host file through a SafeWrite, chunk by chunk, and shows the progress after
 * each chunk. CopyThroughTemporary opens and checks the source, begins the write and runs
 * CopyBytes, then either finishes the write with the source's modification time or abandons it.
 */
#include "copy_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "safe_write.h"

namespace handheld {

namespace {

// FT_DELAY_MS slows each chunk down, so that the progress can be watched.
void DelayForDemo() {
  const char* delay = std::getenv("FT_DELAY_MS");
  if (delay == nullptr) return;
  long ms = std::strtol(delay, nullptr, 10);
  if (ms <= 0) return;
  // Split in two because tv_nsec has to stay below one second: 1500 ms is 1 s and 500,000,000 ns.
  struct timespec pause {ms / 1000, (ms % 1000) * 1'000'000};
  nanosleep(&pause, nullptr);
}

// Copies every byte from in to the write, about twenty progress steps for a large file.
bool CopyBytes(int in, SafeWrite& out, std::uint64_t total, Progress& progress, std::string& error) {
  // A twentieth of the file, within bounds: 100,000 bytes give chunks of 5,000, while for 5,000
  // bytes the 250 is raised to 512. The lower bound also keeps the buffer from being empty, when
  // read would answer 0 and look like the end of the file.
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
    if (!WriteBytes(out, buffer.data(), static_cast<std::size_t>(n), error)) return false;
    done += static_cast<std::uint64_t>(n);
    // A source that grows during the copy is read to its new end, so done can pass total; the
    // display is held at total.
    ShowProgress(progress, std::min(done, total), total);
    DelayForDemo();
  }
  ShowProgress(progress, total, total);
  return true;
}

}  // namespace

bool CopyThroughTemporary(const std::string& source, const std::string& target_folder,
                          const WriteTarget& target, Progress& progress, std::string& error) {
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
  SafeWrite out;
  if (!BeginSafeWrite(target_folder, target, out, error)) {
    close(in);
    return false;
  }
  bool ok = CopyBytes(in, out, static_cast<std::uint64_t>(info.st_size), progress, error);
  close(in);
  if (!ok) {
    AbandonSafeWrite(out);
    return false;
  }
  return FinishSafeWrite(out, info.st_mtim, error);
}

}  // namespace handheld
