#pragma once
// Where a backup's and a verify's fetched bytes go, hashed as they arrive:
// into the set, through the safe file (put in place with the handheld's
// date and time once the exchange is over), or nowhere, for a verify that
// only compares.

#include <functional>
#include <string>

#include "pc_role.h"
#include "pc_room.h"
#include "safe_file.h"
#include "sha256.h"

namespace handheld::backup {

class SetFileTarget : public protocol::FetchTarget {
 public:
  SetFileTarget(std::string folder, std::string host_name)
      : folder_(std::move(folder)), host_name_(std::move(host_name)) {}
  // A set's files move as they are: their length and 1 MiB (pc_room.h).
  bool HasRoom(const protocol::FileFacts& facts) override { return HasRoomFor(folder_, facts.length, false); }
  bool Begin(const protocol::FileFacts& facts, std::string& error) override;
  bool Write(std::span<const std::uint8_t> data, std::string& error) override;
  bool Finish(std::string& error) override;
  void Abandon() override { file_.Abandon(); }

  const protocol::FileFacts& facts() const { return facts_; }
  const std::string& digest() const { return digest_; }
  // Called once the file's digest is known, just before it is put in place.
  void BeforeInPlace(std::function<void()> call) { before_in_place_ = std::move(call); }

 private:
  std::string folder_;
  std::string host_name_;
  std::function<void()> before_in_place_;
  SafeFile file_;
  Sha256 hash_;
  protocol::FileFacts facts_;
  std::string digest_;
};

class HashingTarget : public protocol::FetchTarget {
 public:
  bool Begin(const protocol::FileFacts& facts, std::string& error) override;
  bool Write(std::span<const std::uint8_t> data, std::string& error) override;
  bool Finish(std::string& error) override;
  void Abandon() override {}

  const protocol::FileFacts& facts() const { return facts_; }
  const std::string& digest() const { return digest_; }

 private:
  Sha256 hash_;
  protocol::FileFacts facts_;
  std::string digest_;
};

}  // namespace handheld::backup
