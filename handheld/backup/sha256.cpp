/*
 * Feeds bytes to a libcrypto digest context and turns the result into hexadecimal text. The first
 * library failure clears ok_, after which Add does nothing and HexDigest answers with an empty
 * string rather than a digest of part of the data.
 */
#include "sha256.h"

#include <openssl/evp.h>

namespace handheld::backup {

Sha256::Sha256() : context_(EVP_MD_CTX_new()) {
  ok_ = context_ != nullptr && EVP_DigestInit_ex(context_, EVP_sha256(), nullptr) == 1;
}

Sha256::~Sha256() { EVP_MD_CTX_free(context_); }

void Sha256::Add(std::span<const std::uint8_t> data) {
  if (ok_ && !data.empty()) ok_ = EVP_DigestUpdate(context_, data.data(), data.size()) == 1;
}

std::string Sha256::HexDigest() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  bool ok = ok_ && EVP_DigestFinal_ex(context_, digest, &length) == 1;
  // Restarted even after a failure, so that ok_ speaks for the next hash while ok still holds this
  // one's result.
  ok_ = context_ != nullptr && EVP_DigestInit_ex(context_, EVP_sha256(), nullptr) == 1;
  if (!ok) return {};
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    hex += kDigits[digest[i] >> 4];
    hex += kDigits[digest[i] & 0x0F];
  }
  return hex;
}

std::string Sha256Hex(std::span<const std::uint8_t> data) {
  Sha256 hash;
  hash.Add(data);
  return hash.HexDigest();
}

bool IsSha256Hex(std::string_view text) {
  if (text.size() != 64) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace handheld::backup
