/*
 * Reads device folders and system files below a ProbeHost's root, so that the same PC paths work
 * on the real system and on a fixture tree. Callers pass paths as the PC names them, and UnderRoot
 * maps them at the point of access. A folder that cannot be opened gives an empty list, not an
 * error.
 */
#include "probe_host.h"

#include <dirent.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <utility>

namespace handheld::probe {

namespace {

// The number after prefix in name, or -1 when name is not prefix + digits.
long NumberAfter(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix) || name.size() == prefix.size()) return -1;
  std::string_view digits = name.substr(prefix.size());
  long number = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // The whole rest has to be the number: "ttyUSB1x" stops at the x and gives -1, as does a number
  // too large for a long.
  return error == std::errc() && end == digits.data() + digits.size() ? number : -1;
}

}  // namespace

ProbeHost ThisPc() { return {"/", HostSystemCalls(), SystemClock()}; }

// Root "/fixture/" and path "/dev/parport0" give "/fixture/dev/parport0", the doubled slash
// dropped; a relative path comes back unchanged.
std::string UnderRoot(const ProbeHost& host, std::string_view path) {
  if (host.root.empty() || host.root == "/" || !path.starts_with('/')) return std::string(path);
  std::string root = host.root;
  if (root.ends_with('/')) root.pop_back();
  return root + std::string(path);
}

std::string ReadHostFile(const std::string& host_path) {
  std::ifstream in(host_path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return in ? text.str() : std::string();
}

std::string ReadUnderRoot(const ProbeHost& host, std::string_view path) { return ReadHostFile(UnderRoot(host, path)); }

std::vector<std::string> EntryNames(const ProbeHost& host, std::string_view folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(UnderRoot(host, folder).c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> NumberedEntries(const ProbeHost& host, std::string_view folder, std::string_view prefix) {
  std::vector<std::pair<long, std::string>> found;
  for (const std::string& name : EntryNames(host, folder)) {
    long number = NumberAfter(name, prefix);
    if (number >= 0) found.emplace_back(number, std::string(folder) + "/" + name);
  }
  // Sorted by number, ttyUSB2 comes before ttyUSB10; by name it would come after.
  std::sort(found.begin(), found.end());
  std::vector<std::string> paths;
  for (auto& [number, path] : found) paths.push_back(std::move(path));
  return paths;
}

}  // namespace handheld::probe
