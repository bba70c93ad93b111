/*
 * Carries one file through the steps of a safe write: Begin opens the temporary file, Write adds
 * to it and counts the bytes, and PutInPlace or Abandon ends it. While open_ is false, Write and
 * SameAsTarget return false and Abandon does nothing.
 */
#include "safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "owned_fd.h"

namespace handheld {

namespace {

// Only a plain file can hold the same bytes; O_NONBLOCK, so that a named
// pipe in the way is not waited on.
bool SameContent(int folder_fd, const std::string& a, const std::string& b) {
  platform::OwnedFd owned_a(openat(folder_fd, a.c_str(), O_RDONLY | O_CLOEXEC));
  platform::OwnedFd owned_b(openat(folder_fd, b.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  const int fa = owned_a.fd();
  const int fb = owned_b.fd();
  struct stat info {};
  bool same = fa >= 0 && fb >= 0 && fstat(fb, &info) == 0 && S_ISREG(info.st_mode);
  std::vector<char> x(65536), y(65536);
  while (same) {
    ssize_t na = read(fa, x.data(), x.size());
    // b is asked for as many bytes as a gave. At the end of a, one more byte is asked of b, so a
    // longer b gives nb = 1 against na = 0 and differs.
    ssize_t nb = na > 0 ? read(fb, y.data(), static_cast<std::size_t>(na)) : read(fb, y.data(), 1);
    same = na >= 0 && na == nb && std::equal(x.begin(), x.begin() + na, y.begin());
    if (na <= 0) break;
  }
  return same;
}

}  // namespace

bool SafeFile::Begin(const std::string& folder, const WriteTarget& target, std::string& error) {
  Abandon();
  written_ = 0;
  open_ = BeginSafeWrite(folder, target, write_, error);
  return open_;
}

bool SafeFile::Write(std::span<const std::uint8_t> data, std::string& error) {
  if (!open_) return false;
  if (!WriteBytes(write_, reinterpret_cast<const char*>(data.data()), data.size(), error)) return false;
  written_ += data.size();
  return true;
}

bool SafeFile::SameAsTarget() const {
  return open_ && SameContent(write_.folder_fd.fd(), write_.temporary, write_.target.host_name);
}

bool SafeFile::PutInPlace(const DosStamp& stamp, std::string& error) {
  // FinishSafeWrite drops the temporary file even when it fails, so a later Abandon must find
  // nothing to do.
  open_ = false;
  return FinishSafeWrite(write_, HostTimeOf(stamp), error);
}

void SafeFile::Abandon() {
  if (open_) AbandonSafeWrite(write_);
  open_ = false;
}

}  // namespace handheld
