// The DOS names of a host folder. Names that are valid 8.3 names are taken
// first (upper-cased; of several case-variants the first in byte order);
// then, in byte order of their host names, the names that are valid once
// their letters are made plain (résumé.txt is RESUME.TXT) take that name
// while it is free; the rest get aliases BASE~N.EXT in byte order of their
// host names, N the smallest number whose name is still free. Every
// executable maps through this one function, so a DOS name means the same
// host file in all of them.

#include <dirent.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "dos_internal.h"

namespace platform::dos {

namespace {

// The DOS names handed out in one folder: an open-addressing table of entry
// numbers, each standing for that entry's dos_name. It holds nothing but
// numbers, so a folder of 100,000 names costs no allocation per name.
class TakenNames {
 public:
  explicit TakenNames(std::vector<NameEntry>& entries) : entries_(entries) {
    std::size_t size = 16;
    while (size < 2 * entries.size()) size *= 2;
    slots_.assign(size, kEmpty);
  }

  // The slot that holds name, or the empty slot where it would go.
  std::uint32_t& SlotOf(std::string_view name) {
    std::size_t mask = slots_.size() - 1;
    for (std::size_t at = std::hash<std::string_view>()(name) & mask;; at = (at + 1) & mask) {
      std::uint32_t& slot = slots_[at];
      if (slot == kEmpty || entries_[slot].dos_name == name) return slot;
    }
  }
  // Gives entry the name when nobody has it yet.
  bool Take(std::string_view name, std::uint32_t entry) {
    std::uint32_t& slot = SlotOf(name);
    if (slot != kEmpty) return false;
    entries_[entry].dos_name.assign(name);
    slot = entry;
    return true;
  }

  static constexpr std::uint32_t kEmpty = UINT32_MAX;

 private:
  std::vector<NameEntry>& entries_;
  std::vector<std::uint32_t> slots_;
};

// Hands out the aliases of one folder. An alias with d digits depends only
// on the first 7 - d characters of its base and on its extension; for each
// such key the lowest number not yet tried is kept, so that a folder of many
// similar long names is mapped in linear time. Names are only ever added,
// so every number below the one kept is still taken.
class AliasNumbers {
 public:
  explicit AliasNumbers(TakenNames& taken) : taken_(taken) {}

  void Give(const std::string& base, const std::string& extension, std::uint32_t entry) {
    unsigned first = 1;
    for (std::size_t digits = 1; digits <= 7; ++digits, first *= 10) {
      const unsigned limit = first * 10;
      std::string prefix = base.substr(0, 7 - digits);
      std::string key = std::to_string(digits) + prefix + "." + extension;
      auto [slot, inserted] = next_.try_emplace(key, first);
      for (unsigned n = slot->second; n < limit; ++n) {
        std::string name = prefix + "~" + std::to_string(n);
        if (!extension.empty()) name += "." + extension;
        if (taken_.Take(name, entry)) {
          slot->second = n + 1;
          return;
        }
      }
      slot->second = limit;
    }
    // Ten million aliases of one base: none left, and the entry has no DOS name.
  }

 private:
  TakenNames& taken_;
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
  MapNames(entries);
  return true;
}

void MapNames(std::vector<NameEntry>& entries) {
  // Valid names first: each upper-cased name goes to the first of its host
  // names in byte order; the later case-variants need aliases.
  TakenNames taken(entries);
  std::vector<std::uint32_t> need_alias;
  std::vector<std::uint32_t> transliterated;
  std::string upper;
  for (std::uint32_t i = 0; i < entries.size(); ++i) {
    NameEntry& entry = entries[i];
    if (!IsValidShortName(entry.host_name)) {
      (HasNonAscii(entry.host_name) ? transliterated : need_alias).push_back(i);
      continue;
    }
    upper = UpperAscii(entry.host_name);
    std::uint32_t& slot = taken.SlotOf(upper);
    if (slot == TakenNames::kEmpty) {
      entry.dos_name = upper;
      slot = i;
    } else if (entry.host_name < entries[slot].host_name) {
      entries[slot].dos_name.clear();
      need_alias.push_back(slot);
      entry.dos_name = upper;
      slot = i;
    } else {
      need_alias.push_back(i);
    }
  }

  const auto in_byte_order = [&entries](std::uint32_t a, std::uint32_t b) {
    return entries[a].host_name < entries[b].host_name;
  };
  // Then the names that are valid with plain letters, while theirs is free.
  std::sort(transliterated.begin(), transliterated.end(), in_byte_order);
  for (std::uint32_t index : transliterated) {
    upper = UpperAscii(Transliterated(entries[index].host_name));
    if (!IsValidShortName(upper) || !taken.Take(upper, index)) need_alias.push_back(index);
  }

  std::sort(need_alias.begin(), need_alias.end(), in_byte_order);
  AliasNumbers numbers(taken);
  std::string base;
  std::string extension;
  for (std::uint32_t index : need_alias) {
    AliasParts(entries[index].host_name, base, extension);
    numbers.Give(base, extension, index);
  }
}

const NameEntry* FindMappedName(const std::vector<NameEntry>& entries, std::string_view dos_name) {
  const std::string wanted = UpperAscii(WithoutClosingDot(dos_name));
  for (const NameEntry& entry : entries) {
    if (!entry.dos_name.empty() && entry.dos_name == wanted) return &entry;
  }
  return nullptr;
}

std::string_view WithoutClosingDot(std::string_view name) {
  if (name.size() > 1 && name.back() == '.' && name != "..") name.remove_suffix(1);
  return name;
}

bool FindHostName(const std::string& host_folder, std::string_view dos_name, std::string& host_name) {
  std::vector<NameEntry> entries;
  if (!MapFolder(host_folder, entries)) return false;
  const NameEntry* found = FindMappedName(entries, dos_name);
  if (found == nullptr) return false;
  host_name = found->host_name;
  return true;
}

}  // namespace platform::dos

namespace platform::dos {

bool FindDosName(const std::string& host_folder, std::string_view host_name, std::string& dos_name) {
  std::vector<NameEntry> entries;
  if (!MapFolder(host_folder, entries)) return false;
  for (const NameEntry& entry : entries) {
    if (entry.host_name == host_name) {
      dos_name = entry.dos_name;
      return !dos_name.empty();
    }
  }
  return false;
}

}  // namespace platform::dos
