#pragma once
// What the PC role's tests hand it: a file in memory to send, a target in
// memory to fetch into, and the names in a store folder.

#include <dirent.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "pc_role.h"

class MemorySource : public handheld::protocol::SendSource {
 public:
  explicit MemorySource(std::string data) : data_(std::move(data)) {}
  bool Read(std::span<std::uint8_t> data, std::string& error) override {
    if (data.size() > data_.size() - at_) {
      error = "short";
      return false;
    }
    std::memcpy(data.data(), data_.data() + at_, data.size());
    at_ += data.size();
    return true;
  }

 private:
  std::string data_;
  std::size_t at_ = 0;
};

class MemoryTarget : public handheld::protocol::FetchTarget {
 public:
  bool Begin(const handheld::protocol::FileFacts& facts, std::string&) override {
    facts_ = facts;
    begun = true;
    bytes.reserve(facts.length);
    return true;
  }
  bool Write(std::span<const std::uint8_t> data, std::string&) override {
    bytes.append(reinterpret_cast<const char*>(data.data()), data.size());
    return true;
  }
  bool Finish(std::string&) override {
    finished = true;
    return true;
  }
  void Abandon() override {
    abandoned = true;
    bytes.clear();
  }
  handheld::protocol::FileFacts facts_;
  std::string bytes;
  bool begun = false;
  bool finished = false;
  bool abandoned = false;
};

// Every name in a folder, hidden ones (temporary files) included.
inline std::set<std::string> NamesIn(const std::string& folder) {
  std::set<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") names.insert(name);
    }
    closedir(dir);
  }
  return names;
}
