/*
 * Passes fetched bytes into the set's file or nowhere, adding them to a SHA-256 on the way. Begin
 * keeps the file's facts, Write takes the data in order, and Finish makes the digest that the
 * caller reads afterwards.
 */
#include "set_fetch.h"

namespace handheld::backup {

namespace {

bool Digest(Sha256& hash, std::string& digest, std::string& error) {
  digest = hash.HexDigest();
  if (digest.empty()) error = "SHA-256 failed in libcrypto";
  return !digest.empty();
}

}  // namespace

bool SetFileTarget::Begin(const protocol::FileFacts& facts, std::string& error) {
  facts_ = facts;
  return file_.Begin(folder_, WriteTarget{host_name_, false}, error);
}

bool SetFileTarget::Write(std::span<const std::uint8_t> data, std::string& error) {
  hash_.Add(data);
  return file_.Write(data, error);
}

bool SetFileTarget::Finish(std::string& error) {
  // The digest is made before the file is put in place, so a failed hash abandons the file, and
  // before_in_place_ can already read digest().
  if (!Digest(hash_, digest_, error)) {
    file_.Abandon();
    return false;
  }
  if (before_in_place_) before_in_place_();
  return file_.PutInPlace({facts_.time, facts_.date}, error);
}

bool HashingTarget::Begin(const protocol::FileFacts& facts, std::string&) {
  facts_ = facts;
  return true;
}

bool HashingTarget::Write(std::span<const std::uint8_t> data, std::string&) {
  hash_.Add(data);
  return true;
}

bool HashingTarget::Finish(std::string& error) { return Digest(hash_, digest_, error); }

}  // namespace handheld::backup
