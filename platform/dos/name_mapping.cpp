// The DOS names of a host folder. Names that are valid 8.3 names are taken
// first (upper-cased; of several case-variants the first in byte order); the
// rest get aliases BASE~N.EXT in byte order of their host names, N the
// smallest number whose name is still free. Every executable maps through
// this one function, so a DOS name means the same host file in all of them.

#include <dirent.h>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/dos/dos_internal.h"

namespace platform::dos {

namespace {

// Hands out the aliases of one folder. An alias with d digits depends only
// on the first 7 - d characters of its base and on its extension; for each
// such key the lowest number not yet tried is kept, so that a folder of many
// similar long names is mapped in linear time. The taken set only grows, so
// every number below the one kept is still taken.
class AliasNumbers {
 public:
  explicit AliasNumbers(std::unordered_set<std::string>& taken) : taken_(taken) {}

  std::string Next(const std::string& base, const std::string& extension) {
    unsigned first = 1;
    for (std::size_t digits = 1; digits <= 7; ++digits, first *= 10) {
      const unsigned limit = first * 10;
      std::string prefix = base.substr(0, 7 - digits);
      std::string key = std::to_string(digits) + prefix + "." + extension;
      auto [slot, inserted] = next_.try_emplace(key, first);
      for (unsigned n = slot->second; n < limit; ++n) {
        std::string name = prefix + "~" + std::to_string(n);
        if (!extension.empty()) name += "." + extension;
        if (taken_.insert(name).second) {
          slot->second = n + 1;
          return name;
        }
      }
      slot->second = limit;
    }
    return std::string();  // ten million aliases of one base: none left
  }

 private:
  std::unordered_set<std::string>& taken_;
  std::unordered_map<std::string, unsigned> next_;
};

bool ReadFolder(const std::string& host_folder, std::vector<NameEntry>& entries) {
  entries.clear();
  if (host_folder.empty()) return false;
  DIR* dir = opendir(host_folder.c_str());
  if (dir == nullptr) return false;
  while (const dirent* entry = readdir(dir)) {
    std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    NameEntry& added = entries.emplace_back();
    added.host_name.assign(name);
    added.type = entry->d_type;
  }
  closedir(dir);
  return true;
}

}  // namespace

bool MapFolder(const std::string& host_folder, std::vector<NameEntry>& entries) {
  if (!ReadFolder(host_folder, entries)) return false;

  // Valid names first: each upper-cased name goes to the first of its host
  // names in byte order; the later case-variants need aliases.
  std::unordered_map<std::string, std::size_t> owner;
  owner.reserve(entries.size());
  std::vector<std::size_t> need_alias;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!IsValidShortName(entries[i].host_name)) {
      need_alias.push_back(i);
      continue;
    }
    auto [slot, inserted] = owner.try_emplace(UpperAscii(entries[i].host_name), i);
    if (inserted) continue;
    std::size_t loser = i;
    if (entries[i].host_name < entries[slot->second].host_name) {
      loser = slot->second;
      slot->second = i;
    }
    need_alias.push_back(loser);
  }

  std::unordered_set<std::string> taken;
  taken.reserve(entries.size());
  for (auto& [dos_name, index] : owner) {
    entries[index].dos_name = dos_name;
    taken.insert(dos_name);
  }

  std::sort(need_alias.begin(), need_alias.end(), [&entries](std::size_t a, std::size_t b) {
    return entries[a].host_name < entries[b].host_name;
  });
  AliasNumbers numbers(taken);
  std::string base;
  std::string extension;
  for (std::size_t index : need_alias) {
    AliasParts(entries[index].host_name, base, extension);
    entries[index].dos_name = numbers.Next(base, extension);
  }
  return true;
}

bool FindHostName(const std::string& host_folder, std::string_view dos_name, std::string& host_name) {
  std::vector<NameEntry> entries;
  if (!MapFolder(host_folder, entries)) return false;
  const std::string wanted = UpperAscii(dos_name);
  for (const NameEntry& entry : entries) {
    if (!entry.dos_name.empty() && entry.dos_name == wanted) {
      host_name = entry.host_name;
      return true;
    }
  }
  return false;
}

}  // namespace platform::dos
