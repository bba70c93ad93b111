#pragma once
// The simulated handheld's drive C:: a confined DOS drive over a host
// folder (FT_STORE), whose files and folders are the handheld's. It never
// reaches outside that folder: paths are DOS names looked up in it, and
// symbolic links inside it count as absent. Files are written the safe
// way (a temporary file, flushed, then put in place; never over an alias or
// a read-only file).

#include <cstdint>
#include <optional>
#include <string>

#include "dos.h"
#include "handheld_role.h"
#include "owned_fd.h"
#include "safe_file.h"

namespace handheld::simulated {

// False when the folder is missing or unreadable: the handheld is not there.
bool StoreResponds(const std::string& store);

class StoreDrive : public protocol::Storage {
 public:
  StoreDrive(std::string store, std::optional<std::uint64_t> limit) : drive_{std::move(store), true}, limit_(limit) {}
  ~StoreDrive() override;
  StoreDrive(const StoreDrive&) = delete;
  StoreDrive& operator=(const StoreDrive&) = delete;

  std::vector<std::string> List(std::string_view pattern) override;
  bool OpenFetched(std::string_view path, protocol::FileFacts& facts) override;
  bool ReadFetched(std::span<std::uint8_t> data) override;
  void CloseFetched() override;
  Destination CheckDestination(std::string_view path) override;
  bool BeginStore(std::string_view path, const protocol::FileFacts& facts) override;
  bool StoreBytes(std::span<const std::uint8_t> data) override;
  bool FinishStore() override;
  void AbandonStore() override;

 private:
  platform::dos::Drive drive_;
  std::optional<std::uint64_t> limit_;
  platform::OwnedFd fetched_;
  SafeFile stored_;
  protocol::FileFacts storing_facts_;
};

}  // namespace handheld::simulated
