/*
 * Converts messages between structs and blocks of bytes. Numbers lie low byte first, and a block
 * begins with its code, except the list answer, which begins with a count. The encoders write at
 * fixed offsets that the decoders read back, so the two must change together. The decoders check
 * the block's length before reading fields, because Get16 and Get32 do no bounds check, and they
 * answer nullopt for a block they do not accept.
 */
#include "messages.h"

namespace handheld::protocol {

namespace {

// 1234h is stored as 34h 12h; the caller must have made the block long enough for both bytes.
void Put16(Block& block, std::size_t at, std::uint16_t value) {
  block[at] = static_cast<std::uint8_t>(value & 0xFF);
  block[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void Put32(Block& block, std::size_t at, std::uint32_t value) {
  Put16(block, at, static_cast<std::uint16_t>(value & 0xFFFF));
  Put16(block, at + 2, static_cast<std::uint16_t>(value >> 16));
}

std::uint16_t Get16(std::span<const std::uint8_t> block, std::size_t at) {
  return static_cast<std::uint16_t>(block[at] | (block[at + 1] << 8));
}

std::uint32_t Get32(std::span<const std::uint8_t> block, std::size_t at) {
  return Get16(block, at) | (static_cast<std::uint32_t>(Get16(block, at + 2)) << 16);
}

Block PathRequest(std::uint8_t code, std::size_t length, std::size_t offset, std::uint16_t buffer_size,
                  std::string_view path) {
  Block block(length, 0);
  block[0] = code;
  Put16(block, 1, buffer_size);
  // A path too long for the block is cut off without notice, which FitsPathField lets a caller
  // rule out beforehand. After a shorter path the zero fill supplies the byte that ends it in
  // ReadPath.
  for (std::size_t i = 0; i < path.size() && offset + i < length; ++i) {
    block[offset + i] = static_cast<std::uint8_t>(path[i]);
  }
  return block;
}

// The path field up to its zero byte or the end of the block.
std::string ReadPath(std::span<const std::uint8_t> block, std::size_t offset) {
  std::string path;
  for (std::size_t i = offset; i < block.size() && block[i] != 0; ++i) path += static_cast<char>(block[i]);
  return path;
}

}  // namespace

bool FitsPathField(std::string_view path) {
  return path.size() <= kPathField && path.find('\0') == std::string_view::npos;
}

Block EncodeListRequest(std::string_view pattern, std::uint16_t buffer_size) {
  return PathRequest(kListFiles, kListRequestLength, 3, buffer_size, pattern);
}

Block EncodeFetchRequest(std::string_view path, std::uint16_t buffer_size) {
  return PathRequest(kFetchFile, kFetchRequestLength, 3, buffer_size, path);
}

Block EncodeSendRequest(std::string_view path, const FileFacts& facts, std::uint16_t buffer_size) {
  Block block = PathRequest(kSendFile, kSendRequestLength, kSendPathOffset, buffer_size, path);
  // The facts sit between the buffer size and the path: time at 3, date at 5, length at 7 to 10.
  Put16(block, 3, facts.time);
  Put16(block, 5, facts.date);
  Put32(block, 7, facts.length);
  return block;
}

std::optional<Request> DecodeRequest(std::span<const std::uint8_t> block) {
  if (block.empty()) return std::nullopt;
  Request request;
  request.code = block[0];
  switch (request.code) {
    case kListFiles:
    case kFetchFile:
      // Fetch requests are checked against the list length too, so kFetchRequestLength has to
      // equal kListRequestLength.
      if (block.size() != kListRequestLength) return std::nullopt;
      request.buffer_size = Get16(block, 1);
      request.path = ReadPath(block, 3);
      return request;
    case kSendFile:
      if (block.size() != kSendRequestLength) return std::nullopt;
      request.buffer_size = Get16(block, 1);
      request.facts = {Get16(block, 3), Get16(block, 5), Get32(block, 7)};
      request.path = ReadPath(block, kSendPathOffset);
      return request;
    default:
      return std::nullopt;
  }
}

Block EncodeShortAnswer(std::uint8_t code, std::uint16_t buffer_size) {
  Block block(3, 0);
  block[0] = code;
  Put16(block, 1, buffer_size);
  return block;
}

std::optional<ShortAnswer> DecodeShortAnswer(std::span<const std::uint8_t> block) {
  if (block.empty()) return std::nullopt;
  ShortAnswer answer{block[0], 0};
  // An answer of one or two bytes is accepted for its code alone, with a buffer size of 0.
  if (block.size() >= 3) answer.buffer_size = Get16(block, 1);
  return answer;
}

Block EncodeFetchAnswer(const FileFacts& facts, std::uint16_t buffer_size) {
  Block block(kFetchAnswerLength, 0);
  block[0] = kAnswerDone;
  Put16(block, 1, buffer_size);
  Put16(block, 3, facts.time);
  Put16(block, 5, facts.date);
  Put32(block, 7, facts.length);
  return block;
}

std::optional<FetchAnswer> DecodeFetchAnswer(std::span<const std::uint8_t> block) {
  if (block.empty()) return std::nullopt;
  FetchAnswer answer;
  // A refusal needs only its code and yields a value without file facts, unlike the nullopt for a
  // malformed block.
  if (block[0] == kAnswerNone) return answer;
  if (block[0] != kAnswerDone || block.size() != kFetchAnswerLength) return std::nullopt;
  answer.found = true;
  answer.buffer_size = Get16(block, 1);
  answer.facts = {Get16(block, 3), Get16(block, 5), Get32(block, 7)};
  return answer;
}

// With a max_length of 10 and the names A.TXT and B.TXT, the first needs 2 + 5 + 2 = 9 bytes and
// is taken, which leaves the block at 8; the second would need 15, so the list stops with a count
// of 1. No names at all give three zero bytes.
Block EncodeListAnswer(const std::vector<std::string>& names, std::size_t max_length) {
  Block block(2, 0);
  std::uint16_t count = 0;
  for (const std::string& name : names) {
    // Room for this name, its zero byte and the closing zero byte.
    if (block.size() + name.size() + 2 > max_length || count == 0xFFFF) break;
    block.insert(block.end(), name.begin(), name.end());
    block.push_back(0);
    ++count;
  }
  block.push_back(0);
  Put16(block, 0, count);
  return block;
}

std::optional<std::vector<std::string>> DecodeListAnswer(std::span<const std::uint8_t> block) {
  // Three bytes are the shortest answer, that of an empty list.
  if (block.size() < 3) return std::nullopt;
  std::size_t count = Get16(block, 0);
  std::vector<std::string> names;
  std::size_t at = 2;
  for (std::size_t i = 0; i < count; ++i) {
    std::string name;
    while (at < block.size() && block[at] != 0) name += static_cast<char>(block[at++]);
    // A name without its zero byte: the count promises more than the block holds.
    if (at >= block.size()) return std::nullopt;
    // Steps over the zero byte to the next name; bytes after the last counted name are not looked
    // at.
    ++at;
    names.push_back(std::move(name));
  }
  return names;
}

}  // namespace handheld::protocol
