#pragma once
// SHA-256 through libcrypto's EVP interface, fed block by block as the
// bytes of a file arrive, so that a file is never read twice to be hashed.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

namespace handheld::backup {

class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void Add(std::span<const std::uint8_t> data);
  // The digest in lower-case hexadecimal, as sha256sum writes it; empty
  // when the library failed. The hash starts again empty afterwards.
  std::string HexDigest();

 private:
  evp_md_ctx_st* context_ = nullptr;
  bool ok_ = false;
};

std::string Sha256Hex(std::span<const std::uint8_t> data);

// A SHA-256 digest as the manifest and SHA256SUMS write it: 64 lower-case
// hexadecimal digits.
bool IsSha256Hex(std::string_view text);

}  // namespace handheld::backup
