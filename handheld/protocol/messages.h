#pragma once
// The requests and answers of the handheld's file-transfer server, as blocks.
// Numbers are little-endian; paths are the handheld's DOS paths of at most 79
// characters in a field that runs to the end of the fixed-size request, a
// shorter path ending with a zero byte.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace handheld::protocol {

using Block = std::vector<std::uint8_t>;

// Request codes (the first byte of a request block).
constexpr std::uint8_t kFetchFile = 0x02;
constexpr std::uint8_t kSendFile = 0x03;
constexpr std::uint8_t kListFiles = 0x06;

// Answer codes.
constexpr std::uint8_t kAnswerInvalid = 0x10;  // send: the destination is not a valid path
constexpr std::uint8_t kAnswerDone = 0x20;     // fetch: here it comes; send: exists / stored
constexpr std::uint8_t kAnswerNone = 0x21;     // fetch: no such file; send: a new file, go on;
                                               // after a send's data: not stored (any code but 20h)

constexpr std::uint16_t kBufferSize = 0x7000;  // the handheld's usual largest block
// The largest data block both ends take: ours, or the smaller one that the
// other end named (0 names none).
constexpr std::size_t DataBlockLength(std::uint16_t named) {
  return named == 0 || named > kBufferSize ? kBufferSize : named;
}
constexpr std::size_t kPathField = 79;
constexpr std::size_t kListRequestLength = 82;
constexpr std::size_t kFetchRequestLength = 82;
constexpr std::size_t kSendRequestLength = 90;
constexpr std::size_t kSendPathOffset = 11;
constexpr std::size_t kFetchAnswerLength = 11;
// Files over this length are not sent.
constexpr std::uint64_t kMaxFileLength = 32u * 1024 * 1024;

// After 20h to a send: go on over the existing file, or give up.
inline const Block kOverwriteBlock = {0x05, 0x00, 0x70};
inline const Block kCancelBlock = {0x00, 0x00, 0x00};
// The PC ends a fetch with this block.
inline const Block kEndFetchBlock = {0x20, 0x00, 0x03};

// A file's DOS stamp and length, as the fetch answer and the send request carry them.
struct FileFacts {
  std::uint16_t time = 0;
  std::uint16_t date = 0;
  std::uint32_t length = 0;
};

struct Request {
  std::uint8_t code = 0;
  std::uint16_t buffer_size = 0;
  std::string path;  // the pattern of a list request
  FileFacts facts;   // send requests only
};

// False when path does not fit the field (over 79 characters, or a zero byte in it).
bool FitsPathField(std::string_view path);

Block EncodeListRequest(std::string_view pattern, std::uint16_t buffer_size = kBufferSize);
Block EncodeFetchRequest(std::string_view path, std::uint16_t buffer_size = kBufferSize);
Block EncodeSendRequest(std::string_view path, const FileFacts& facts, std::uint16_t buffer_size = kBufferSize);
// The request in a block, or nothing when the block is none of the three.
std::optional<Request> DecodeRequest(std::span<const std::uint8_t> block);

// A short answer: the code and a buffer size (the answers 10h, 20h and 21h).
Block EncodeShortAnswer(std::uint8_t code, std::uint16_t buffer_size);
struct ShortAnswer {
  std::uint8_t code = 0;
  std::uint16_t buffer_size = 0;
};
std::optional<ShortAnswer> DecodeShortAnswer(std::span<const std::uint8_t> block);

Block EncodeFetchAnswer(const FileFacts& facts, std::uint16_t buffer_size);
struct FetchAnswer {
  bool found = false;
  std::uint16_t buffer_size = 0;
  FileFacts facts;
};
std::optional<FetchAnswer> DecodeFetchAnswer(std::span<const std::uint8_t> block);

// The list answer: the count, each name with its zero byte, one more zero
// byte. Only the names that fit max_length go in.
Block EncodeListAnswer(const std::vector<std::string>& names, std::size_t max_length);
std::optional<std::vector<std::string>> DecodeListAnswer(std::span<const std::uint8_t> block);

}  // namespace handheld::protocol
