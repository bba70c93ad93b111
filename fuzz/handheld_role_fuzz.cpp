// The handheld's side of the protocol, the simulated handheld's own server
// over a store folder, against random bytes from the PC's end of a byte
// link. Input: byte 0 picks the wire's pauses with the re-offered ready
// (01h), a PC that closes the link at the end of its bytes instead of
// falling silent (02h) and a store that holds at most 64 bytes (04h); byte 1
// closes the port after that many times 4 bytes sent (0: never); the rest is
// what the PC sends. Rules, whatever it sends: every request ends within the
// deadline and the server stops once the link is closed; no temporary file
// stays in the store; the store changes only by one whole file, stored from
// exactly the bytes of a send once they all arrived, and a send answered 20h
// at its end is stored; a fetched file's blocks hold exactly its length and
// its bytes, in blocks no larger than the PC's buffer; a listing names
// files of the store and fits the PC's buffer.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "fuzz_link.h"
#include "handheld_role.h"
#include "messages.h"
#include "store_drive.h"

namespace {

using fuzz_link::FarSide;
using Blocks = std::vector<std::vector<std::uint8_t>>;

std::string store;

// The store's files, name to content.
std::map<std::string, std::string> Snapshot() {
  std::map<std::string, std::string> files;
  DIR* dir = opendir(store.c_str());
  if (dir == nullptr) std::abort();
  while (const dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    std::string content;
    if (std::FILE* in = std::fopen((store + "/" + name).c_str(), "rb")) {
      char buffer[4096];
      std::size_t n;
      while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) content.append(buffer, n);
      std::fclose(in);
    }
    files[name] = content;
  }
  closedir(dir);
  return files;
}

void SetUp() {
  if (!store.empty()) return;
  std::string pattern = access("/dev/shm", W_OK) == 0 ? "/dev/shm/quorvel-store-fuzz-XXXXXX" : "/tmp/quorvel-store-fuzz-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr) std::abort();
  store = name.data();
  std::atexit([] {
    for (const auto& [file, content] : Snapshot()) unlink((store + "/" + file).c_str());
    rmdir(store.c_str());
  });
}

void Reset() {
  for (const auto& [name, content] : Snapshot()) unlink((store + "/" + name).c_str());
  const std::pair<const char*, const char*> files[] = {
      {"NOTES.TXT", "Ring the printer shop about the toner.\r\n"},
      {"README.TXT", "Files on the simulated handheld.\r\n"},
  };
  for (const auto& [name, content] : files) {
    std::FILE* out = std::fopen((store + "/" + name).c_str(), "wb");
    if (out == nullptr) std::abort();
    std::fputs(content, out);
    std::fclose(out);
    // A fixed stamp, so that the fetch answer (and its check byte) is the
    // same on every run of an input: 2024-01-01 12:00 UTC.
    const timespec stamp[2] = {{1704110400, 0}, {1704110400, 0}};
    if (utimensat(AT_FDCWD, (store + "/" + name).c_str(), stamp, 0) != 0) std::abort();
  }
}

std::string Joined(const Blocks& blocks, std::size_t from) {
  std::string text;
  for (std::size_t i = from; i < blocks.size(); ++i) text.append(blocks[i].begin(), blocks[i].end());
  return text;
}

// What one request did to the store, by what went over the link for it.
void CheckRequest(const std::map<std::string, std::string>& before, const Blocks& received, std::size_t received_from,
                  const Blocks& sent, std::size_t sent_from) {
  namespace protocol = handheld::protocol;
  const std::map<std::string, std::string> after = Snapshot();
  for (const auto& [name, content] : after) {
    FUZZ_CHECK(name.rfind(".ft-", 0) != 0, "a temporary file left in the store");
  }
  std::optional<protocol::Request> request;
  if (received.size() > received_from) request = protocol::DecodeRequest(received[received_from]);

  // The handheld stores a file once all its bytes are in, then answers: the
  // answer may still be lost on the way, but never a part of the file.
  const bool final_answer = sent.size() > sent_from + 1;
  const bool stored_answer = final_answer && sent.back().size() == 3 && sent.back()[0] == 0x20;
  if (after != before || stored_answer) {
    FUZZ_CHECK(request && request->code == protocol::kSendFile, "the store changed without a send");
    FUZZ_CHECK(!final_answer || stored_answer, "a file stored though the handheld answered that it was not");
    const std::size_t data_from = received_from + 1 + (sent[sent_from][0] == 0x20 ? 1 : 0);
    const std::string data = Joined(received, data_from);
    FUZZ_CHECK(data.size() == request->facts.length, "a file stored before all its bytes arrived");
    std::size_t changed = 0;
    bool holds_data = false;
    for (const auto& [name, now] : after) {
      auto old = before.find(name);
      if (old == before.end() || old->second != now) ++changed;
      holds_data = holds_data || now == data;
    }
    FUZZ_CHECK(after.size() >= before.size() && changed <= 1, "a send changed more than one file");
    FUZZ_CHECK(holds_data, "a stored file with other bytes than the PC sent");
  }

  if (request && request->code == protocol::kFetchFile && sent.size() > sent_from &&
      sent[sent_from].size() == protocol::kFetchAnswerLength && sent[sent_from][0] == 0x20) {
    auto answer = protocol::DecodeFetchAnswer(sent[sent_from]);
    FUZZ_CHECK(answer.has_value(), "a fetch answer that does not decode");
    const std::size_t room =
        request->buffer_size == 0 ? 0x7000 : std::min<std::size_t>(request->buffer_size, 0x7000);
    for (std::size_t i = sent_from + 1; i < sent.size(); ++i) {
      FUZZ_CHECK(sent[i].size() <= room, "a data block larger than the PC's buffer");
    }
    const std::string data = Joined(sent, sent_from + 1);
    FUZZ_CHECK(data.size() <= answer->facts.length, "more data sent than the fetched file's length");
    bool whole = data.size() == answer->facts.length;
    bool found = false;
    for (const auto& [name, content] : before) found = found || (whole ? content == data : content.rfind(data, 0) == 0);
    FUZZ_CHECK(found, "fetched blocks that are not a file of the store");
  }
  if (request && request->code == protocol::kListFiles && sent.size() > sent_from) {
    const std::size_t room =
        request->buffer_size == 0 ? 0x7000 : std::min<std::size_t>(request->buffer_size, 0x7000);
    // An answer with no name is 3 bytes, whatever buffer the PC names.
    FUZZ_CHECK(sent[sent_from].size() <= std::max<std::size_t>(room, 3), "a list answer larger than the PC's buffer");
    auto names = protocol::DecodeListAnswer(sent[sent_from]);
    FUZZ_CHECK(names.has_value(), "a list answer that does not decode");
    for (const std::string& name : *names) FUZZ_CHECK(before.count(name) == 1, "a listed name the store does not hold");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  SetUp();
  Reset();
  const bool wire = (data[0] & 0x01) != 0;
  const fuzz_link::End end = (data[0] & 0x02) != 0 ? fuzz_link::End::kClosed : fuzz_link::End::kSilent;
  std::optional<std::uint64_t> limit;
  if ((data[0] & 0x04) != 0) limit = 64;
  const std::size_t close_after = static_cast<std::size_t>(data[1]) * 4;

  fuzz_link::FakeClock clock;
  FarSide far_side({data + 2, size - 2}, clock, end, close_after);
  fuzz_link::RecordingLink link(far_side, clock, fuzz_link::Pauses(wire, true));
  {
    handheld::simulated::StoreDrive drive(store, limit);
    // The server's own loop while the PC may close the link; with a PC that
    // falls silent, request after request until it has.
    auto before = Snapshot();
    for (std::size_t requests = 0; requests <= size; ++requests) {
      const std::size_t received_from = link.received.size();
      const std::size_t sent_from = link.sent.size();
      handheld::LinkStatus status = handheld::protocol::ServeRequest(link, drive);
      fuzz_link::CheckDeadline(far_side, clock);
      // The store is looked at after every block that is a request: the
      // other blocks (the most of random bytes) go by the store.
      if (link.received.size() > received_from &&
          handheld::protocol::DecodeRequest(link.received[received_from]).has_value()) {
        CheckRequest(before, link.received, received_from, link.sent, sent_from);
        before = Snapshot();
      }
      if (status.error == handheld::LinkError::kPortClosed || far_side.Silent()) break;
      FUZZ_CHECK(requests < size, "the server goes on after the PC's bytes are used up");
    }
    FUZZ_CHECK(Snapshot() == before, "the store changed by a block that was no request");
  }
  for (const auto& [name, content] : Snapshot()) {
    FUZZ_CHECK(name.rfind(".ft-", 0) != 0, "a temporary file left in the store");
  }
  return 0;
}
