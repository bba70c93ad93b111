/*
 * Compares one file of a set with its manifest line by reading it once, in pieces of up to 64 KiB.
 * The path is tested first, then the file is opened without following links, and its size and
 * SHA-256 are weighed at the end.
 */
#include "set_reading.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <span>
#include <vector>

#include "set_folder.h"
#include "sha256.h"

namespace handheld::backup {

// keep, when given, is filled while the file is still unproved, so its bytes count only if the
// answer is kIntact. It is left untouched when the path or the open fails.
SetFileState CheckSetFile(const std::string& set, const ManifestFile& line, std::string* keep, std::string& why) {
  DosPath path;
  if (!ParseManifestPath(line.dos_path, path)) {
    why = "a path that leads out of the set";
    return SetFileState::kOutside;
  }
  std::string error;
  platform::OwnedFd file = OpenSetFile(set, path, error);
  const int fd = file.fd();
  if (!file.valid()) {
    why = LayoutPath(path) + ": " + error;
    return SetFileState::kDamaged;
  }
  Sha256 hash;
  std::vector<std::uint8_t> buffer(65536);
  std::uint64_t size = 0;
  ssize_t n = 0;
  if (keep) keep->clear();
  // One byte past the manifest's size is enough to know the file is longer.
  while (size <= line.size && (n = read(fd, buffer.data(), buffer.size())) > 0) {
    auto bytes = std::span(buffer.data(), static_cast<std::size_t>(n));
    hash.Add(bytes);
    if (keep) keep->append(bytes.begin(), bytes.end());
    size += static_cast<std::uint64_t>(n);
  }
  // Kept before Close, which may change errno. When the size bound ended the loop, n is still
  // positive and no error is seen.
  int read_error = n < 0 ? errno : 0;
  file.Close();
  if (read_error != 0) {
    why = LayoutPath(path) + ": " + std::strerror(read_error);
    return SetFileState::kDamaged;
  }
  if (size != line.size || hash.HexDigest() != line.sha256) {
    why = size != line.size ? "its size is not the manifest's" : "its bytes are not the manifest's";
    return SetFileState::kDamaged;
  }
  return SetFileState::kIntact;
}

}  // namespace handheld::backup
