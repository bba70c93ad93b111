// The terminal's key bytes as the console decodes them. Input: byte 0 sets
// the size of the pieces the rest arrives in (1 to 16 bytes), the rest is
// what the terminal sends. Rules: every byte is taken, each key takes at
// least one; a key decided while more bytes may follow is the key the whole
// input gives (so the pieces never change what is read); Esc comes only from
// a lone ESC (or a sequence the table gives as Esc), never from an unknown
// sequence; a printable ASCII byte outside a sequence is itself.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "fuzz_check.h"
#include "key_decoding.h"
#include "keys.h"

namespace {

struct Key {
  std::size_t start;
  std::size_t length;
  bool known;
  std::uint16_t pc_key;
  bool operator==(const Key&) const = default;
};

bool TableSaysEsc(std::span<const std::uint8_t> bytes) {
  for (const platform::KeySequence& sequence : platform::KeySequences()) {
    if (sequence.pc_key == platform::key::kEsc && std::strlen(sequence.bytes) == bytes.size() &&
        std::memcmp(sequence.bytes, bytes.data(), bytes.size()) == 0) {
      return true;
    }
  }
  return false;
}

void CheckKey(std::span<const std::uint8_t> input, const Key& key) {
  std::span<const std::uint8_t> bytes = input.subspan(key.start, key.length);
  if (key.known && key.pc_key == platform::key::kEsc) {
    FUZZ_CHECK((bytes.size() == 1 && bytes[0] == 0x1B) || TableSaysEsc(bytes), "an unknown sequence read as Esc");
  }
  if (bytes[0] >= 0x20 && bytes[0] < 0x7F) {
    FUZZ_CHECK(key.length == 1 && key.known && key.pc_key == bytes[0], "a printable character read as another key");
  }
}

// The keys of the whole input at once, as when every byte has arrived.
std::vector<Key> AllAtOnce(std::span<const std::uint8_t> input) {
  std::vector<Key> keys;
  std::size_t at = 0;
  while (at < input.size()) {
    platform::DecodedKey decoded = platform::DecodeKeyBytes(input.subspan(at), false);
    FUZZ_CHECK(decoded.length >= 1 && decoded.length <= input.size() - at, "a key that takes no byte or too many");
    keys.push_back({at, decoded.length, decoded.known, decoded.pc_key});
    CheckKey(input, keys.back());
    at += decoded.length;
  }
  FUZZ_CHECK(at == input.size(), "bytes left over");
  return keys;
}

// The same bytes arriving in pieces: a key is read as soon as the decoder
// can tell, and the rest waits for the next piece.
std::vector<Key> InPieces(std::span<const std::uint8_t> input, std::size_t piece) {
  std::vector<Key> keys;
  std::size_t at = 0;
  std::size_t arrived = 0;
  while (at < input.size()) {
    const bool more_may_follow = arrived < input.size();
    platform::DecodedKey decoded = platform::DecodeKeyBytes(input.subspan(at, arrived - at), more_may_follow);
    if (decoded.length == 0) {
      FUZZ_CHECK(more_may_follow, "no key from bytes that are all there");
      arrived = std::min(input.size(), arrived + piece);
      continue;
    }
    FUZZ_CHECK(decoded.length <= arrived - at, "a key that takes bytes not yet arrived");
    keys.push_back({at, decoded.length, decoded.known, decoded.pc_key});
    at += decoded.length;
  }
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t piece = data[0] % 16 + 1;
  std::span<const std::uint8_t> input(data + 1, size - 1);
  FUZZ_CHECK(platform::DecodeKeyBytes({}, true).length == 0 && platform::DecodeKeyBytes({}, false).length == 0,
             "a key from no bytes");
  const std::vector<Key> whole = AllAtOnce(input);
  FUZZ_CHECK(InPieces(input, piece) == whole, "the pieces the bytes came in changed the keys");
  return 0;
}
