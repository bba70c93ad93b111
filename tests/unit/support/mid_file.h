#pragma once
// For the tests that stop ft in the middle of a file of a run (Ctrl-C,
// SIGTERM): whether the file in flight has begun at the far end (ft's
// temporary file is there), and ft's output read while it runs and after.

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <system_error>

namespace test_support {

// Every name under folder, relative to it (none for a folder not there).
inline std::set<std::string> NamesUnder(const std::string& folder) {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec)) {
    names.insert(std::filesystem::relative(entry.path(), folder).string());
  }
  return names;
}

// Whether a safe write's temporary file (".ft-...") is somewhere under folder.
inline bool HoldsTemporary(const std::string& folder) {
  for (const std::string& name : NamesUnder(folder)) {
    if (std::filesystem::path(name).filename().string().starts_with(".ft-")) return true;
  }
  return false;
}

// Reads fd into out until done() holds, or for 30 seconds at most.
inline void ReadUntil(int fd, std::string& out, const std::function<bool()>& done) {
  auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done() && std::chrono::steady_clock::now() < give_up) {
    pollfd output{fd, POLLIN, 0};
    char buffer[4096];
    ssize_t n = poll(&output, 1, 2) > 0 ? read(fd, buffer, sizeof buffer) : 0;
    if (n > 0) out.append(buffer, static_cast<std::size_t>(n));
  }
}

// Reads fd into out to its end, and closes it.
inline void ReadRest(int fd, std::string& out) {
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<std::size_t>(n));
  close(fd);
}

}  // namespace test_support
