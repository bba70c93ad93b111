#pragma once
// A handheld whose files are in memory, served by the handheld role on a
// thread at the far end of an in-process link: its listings are whatever a
// test gives (names no real handheld would list among them), and a file
// that is listed need not be there. What the PC stores is kept, folder by
// folder: a folder that the test did not make is one the store fails in.

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "dos.h"
#include "handheld_role.h"
#include "in_process_link.h"
#include "simulated_handheld.h"

namespace memory_handheld {

struct File {
  std::string bytes;
  std::uint16_t time = 0;
  std::uint16_t date = (47 << 9) | (1 << 5) | 3;  // 2027-01-03
};

class Store : public handheld::protocol::Storage {
 public:
  std::map<std::string, std::vector<std::string>> listings;  // by pattern, as asked (upper case)
  std::map<std::string, File> files;                         // by DOS path, upper case
  std::set<std::string> folders{"C:\\"};                     // where a file can be stored

  std::vector<std::string> List(std::string_view pattern) override { return listings[std::string(pattern)]; }
  bool OpenFetched(std::string_view path, handheld::protocol::FileFacts& facts) override {
    auto at = files.find(Key(path));
    if (at == files.end()) return false;
    fetched_ = at->second.bytes;
    next_ = 0;
    facts = {at->second.time, at->second.date, static_cast<std::uint32_t>(fetched_.size())};
    return true;
  }
  bool ReadFetched(std::span<std::uint8_t> data) override {
    if (fetched_.size() - next_ < data.size()) return false;
    std::copy_n(fetched_.begin() + static_cast<std::ptrdiff_t>(next_), data.size(), data.begin());
    next_ += data.size();
    return true;
  }
  void CloseFetched() override {}
  Destination CheckDestination(std::string_view path) override {
    return files.count(Key(path)) ? Destination::kExists : Destination::kNew;
  }
  bool BeginStore(std::string_view path, const handheld::protocol::FileFacts& facts) override {
    storing_ = Key(path);
    stored_ = {{}, facts.time, facts.date};
    std::string_view folder, name;
    platform::dos::SplitDosPath(storing_, folder, name);
    return folders.count(std::string(folder)) != 0;
  }
  bool StoreBytes(std::span<const std::uint8_t> data) override {
    stored_.bytes.append(data.begin(), data.end());
    return true;
  }
  bool FinishStore() override {
    files[storing_] = stored_;
    return true;
  }
  void AbandonStore() override {}

 private:
  static std::string Key(std::string_view path) { return platform::dos::UpperAscii(path); }
  std::string fetched_;
  std::size_t next_ = 0;
  std::string storing_;
  File stored_;
};

// The store served until the link's PC end closes; the test reads the
// store only once Stop has joined the handheld's thread.
class Served {
 public:
  explicit Served(Store& store) : store_(store) {
    auto [pc, handheld] = handheld::InProcessLink::Pair(std::chrono::seconds(5), std::chrono::seconds(60));
    pc_ = std::move(pc);
    handheld_ = std::move(handheld);
    server_ = std::thread([this] { handheld::simulated::ServeUntilClosed(*handheld_, store_); });
  }
  ~Served() { Stop(); }
  handheld::Link& link() { return *pc_; }
  void Stop() {
    if (!server_.joinable()) return;
    pc_->Close();
    server_.join();
  }

 private:
  Store& store_;
  std::unique_ptr<handheld::InProcessLink> pc_;
  std::unique_ptr<handheld::InProcessLink> handheld_;
  std::thread server_;
};

}  // namespace memory_handheld
