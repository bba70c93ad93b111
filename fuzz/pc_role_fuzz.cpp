// ft's PC side (FT mask /L, FT /R, FT /T, as the commands run them) against
// random bytes from the handheld's end of a byte link. Input: byte 0 picks
// the command (low two bits), the wire's pauses (04h), FT_OVERWRITE (08h)
// and a PC file of the fetched name that is there already (10h); byte 1
// closes the port after that many times 4 bytes sent (0: never); bytes 2
// and 3 are the length of the file to send; the rest is what the handheld
// sends (a command of 3 is the listing again). Rules, whatever it sends: the command ends within the deadline; it
// succeeds with exit code 0 and nothing on the standard error, or fails
// with one of ft's codes and a one-line report; no temporary file stays;
// a fetch that fails leaves the folder as it was (an older file of the name
// intact), one that succeeds leaves exactly the bytes the handheld sent; a
// sent file stays as it is and counts as stored only when the handheld said
// so after all its bytes, sent in blocks no larger than the handheld's buffer; a listing has its four heading lines, one name a
// line that FT /R fetches under that very name, and the closing count.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "commands.h"
#include "dos.h"
#include "exit_codes.h"
#include "fuzz_check.h"
#include "fuzz_link.h"
#include "settings.h"

namespace {

using fuzz_link::FarSide;

std::string folder;

std::set<std::string> Entries() {
  std::set<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) std::abort();
  while (const dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.insert(name);
  }
  closedir(dir);
  return names;
}

void Clear() {
  for (const std::string& name : Entries()) unlink((folder + "/" + name).c_str());
}

void SetUp() {
  if (!folder.empty()) return;
  // In memory where the host has it: the safe writes flush every file.
  std::string pattern = access("/dev/shm", W_OK) == 0 ? "/dev/shm/quorvel-ft-fuzz-XXXXXX" : "/tmp/quorvel-ft-fuzz-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr) std::abort();
  folder = name.data();
  std::atexit([] {
    Clear();
    rmdir(folder.c_str());
  });
  if (chdir(folder.c_str()) != 0) std::abort();
  platform::dos::InitDrives("C=" + folder);
  // ft's demonstration pause after each block would sleep.
  unsetenv("FT_DELAY_MS");
  // No terminal to ask on: the overwrite answer is FT_OVERWRITE's.
  int null_fd = open("/dev/null", O_RDONLY);
  if (null_fd < 0 || dup2(null_fd, STDIN_FILENO) < 0) std::abort();
  close(null_fd);
}

std::string Content(const std::string& name) {
  std::string text;
  std::FILE* in = std::fopen((folder + "/" + name).c_str(), "rb");
  if (in == nullptr) return "<missing>";
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) text.append(buffer, n);
  std::fclose(in);
  return text;
}

void Put(const std::string& name, const std::string& content) {
  std::FILE* out = std::fopen((folder + "/" + name).c_str(), "wb");
  if (out == nullptr || std::fwrite(content.data(), 1, content.size(), out) != content.size()) std::abort();
  std::fclose(out);
}

std::string Joined(const std::vector<std::vector<std::uint8_t>>& blocks, std::size_t from) {
  std::string text;
  for (std::size_t i = from; i < blocks.size(); ++i) text.append(blocks[i].begin(), blocks[i].end());
  return text;
}

// The standard output and error of one command, each caught in memory.
struct Captured {
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* stream = nullptr;
  std::FILE* saved = nullptr;
  void Begin(std::FILE*& standard) {
    saved = standard;
    stream = open_memstream(&text, &size);
    if (stream == nullptr) std::abort();
    standard = stream;
  }
  std::string End(std::FILE*& standard) {
    std::fclose(stream);
    standard = saved;
    std::string result(text, size);
    std::free(text);
    return result;
  }
};

// A line of the listing of *.* that FT /R fetches under that very name:
// from FT_DIR, so with no folder or drive of its own (no '\' or ':'), no
// '/', no control character, and a name (not "." or ".."; a closing dot is
// DOS's way of writing a name without an extension).
bool FetchedUnderThatVeryName(const std::string& line) {
  for (unsigned char c : line) {
    if (c < 0x20 || c == '/' || c == '\\' || c == ':') return false;
  }
  std::string name = line.ends_with('.') && line != "." && line != ".." ? line.substr(0, line.size() - 1) : line;
  return !name.empty() && name != "." && name != "..";
}

void CheckListing(const std::string& out) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < out.size()) {
    std::size_t end = out.find("\r\n", at);
    FUZZ_CHECK(end != std::string::npos, "a listing line without its CR LF");
    lines.push_back(out.substr(at, end - at));
    at = end + 2;
  }
  FUZZ_CHECK(lines.size() >= 5, "a listing without its heading and closing lines");
  const std::size_t names = lines.size() - 5;
  FUZZ_CHECK(lines.back() == std::to_string(names) + " file(s)", "a closing line that does not count the names");
  for (std::size_t i = 4; i < 4 + names; ++i) {
    FUZZ_CHECK(lines[i].find_first_of("\r\n") == std::string::npos, "a line break inside a listed name");
    FUZZ_CHECK(FetchedUnderThatVeryName(lines[i]), "a listed name that FT /R does not fetch under that very name");
  }
}

constexpr const char* kFetchedName = "NOTES.TXT";
constexpr const char* kSentName = "SEND.TXT";
const std::string kOlderContent = "the PC's own notes\r\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  SetUp();
  Clear();
  const int command = (data[0] & 0x03) % 3;
  const bool wire = (data[0] & 0x04) != 0;
  handheld::Settings settings;
  settings.overwrite_without_terminal = (data[0] & 0x08) != 0;
  const bool older_file = (data[0] & 0x10) != 0;
  const std::size_t close_after = static_cast<std::size_t>(data[1]) * 4;
  const std::size_t send_length = (data[2] | data[3] << 8) % 2048;

  std::string sent_content;
  if (command == 1 && older_file) Put(kFetchedName, kOlderContent);
  if (command == 2) {
    for (std::size_t i = 0; i < send_length; ++i) sent_content += static_cast<char>(i * 7 + 1);
    Put(kSentName, sent_content);
    // A fixed stamp, so that the request (and its check byte) is the same
    // on every run of an input: 2024-01-01 12:00 UTC.
    const timespec stamp[2] = {{1704110400, 0}, {1704110400, 0}};
    if (utimensat(AT_FDCWD, kSentName, stamp, 0) != 0) std::abort();
  }
  const std::set<std::string> before = Entries();

  fuzz_link::FakeClock clock;
  FarSide far_side({data + 4, size - 4}, clock, fuzz_link::End::kSilent, close_after);
  fuzz_link::RecordingLink link(far_side, clock, fuzz_link::Pauses(wire, false));
  handheld::Handheld far_end{link, false, "fuzz"};

  Captured out, err;
  out.Begin(stdout);
  err.Begin(stderr);
  int code = 0;
  switch (command) {
    case 0: code = handheld::WriteListing(far_end, settings, "*.*"); break;
    case 1: code = handheld::ReceiveFile(far_end, settings, handheld::kNoConversion, kFetchedName); break;
    default: code = handheld::TransmitFile(far_end, settings, handheld::kNoConversion, kSentName); break;
  }
  const std::string output = out.End(stdout);
  const std::string report = err.End(stderr);

  fuzz_link::CheckDeadline(far_side, clock);
  FUZZ_CHECK(code == handheld::kExitOk || code == handheld::kExitFailed || code == handheld::kExitNotResponding ||
                 code == handheld::kExitTransmission || code == handheld::kExitNotFound ||
                 code == handheld::kExitInvalidDestination || code == handheld::kExitDiskFull ||
                 code == handheld::kExitNotOverwritten || code == handheld::kExitTooLarge,
             "an exit code that is none of ft's");
  if (code == handheld::kExitOk) {
    FUZZ_CHECK(report.empty(), "a success with a failure report");
  } else {
    FUZZ_CHECK(report.size() >= 2 && report.find("\r\n") == report.size() - 2 &&
                   report.find_first_of("\r\n") == report.size() - 2,
               "a failure without its one-line report");
  }
  if (code == handheld::kExitNotResponding) {
    FUZZ_CHECK(far_side.Silent() || far_side.closed, "not responding said of a handheld that answered");
  }
  for (const std::string& name : Entries()) {
    FUZZ_CHECK(name.rfind(".ft-", 0) != 0, "a temporary file left behind");
  }

  switch (command) {
    case 0:
      if (code == handheld::kExitOk) CheckListing(output);
      FUZZ_CHECK(Entries() == before, "a listing changed the PC's folder");
      break;
    case 1:
      if (code == handheld::kExitOk) {
        FUZZ_CHECK(Entries() == std::set<std::string>{kFetchedName}, "a fetch left other files");
        FUZZ_CHECK(link.received.size() >= 1 && link.received[0].size() == 11, "a fetch done without its answer");
        const std::vector<std::uint8_t>& answer = link.received[0];
        const std::uint32_t length = static_cast<std::uint32_t>(answer[7] | answer[8] << 8 | answer[9] << 16) |
                                     static_cast<std::uint32_t>(answer[10]) << 24;
        const std::string content = Content(kFetchedName);
        FUZZ_CHECK(content.size() == length, "a fetched file of another length than the handheld said");
        FUZZ_CHECK(content == Joined(link.received, 1), "a fetched file with other bytes than the handheld sent");
      } else {
        FUZZ_CHECK(Entries() == before, "a failed fetch changed the PC's folder");
        if (older_file) FUZZ_CHECK(Content(kFetchedName) == kOlderContent, "a failed fetch touched the older file");
      }
      break;
    default:
      FUZZ_CHECK(Entries() == before && Content(kSentName) == sent_content, "a send changed the PC's folder");
      if (code == handheld::kExitOk) {
        FUZZ_CHECK(!link.received.empty() && link.received.back()[0] == 0x20, "stored without the handheld's 20h");
        const std::size_t data_from = link.received[0][0] == 0x20 ? 2 : 1;
        FUZZ_CHECK(Joined(link.sent, data_from) == sent_content, "a send counted as stored without all its bytes");
      }
      // Data blocks no larger than the buffer the handheld named (when it named one).
      if (!link.received.empty() && link.received[0].size() >= 3 &&
          (link.received[0][0] == 0x20 || link.received[0][0] == 0x21)) {
        const std::size_t named = link.received[0][1] | link.received[0][2] << 8;
        const std::size_t room = named == 0 ? 0x7000 : std::min<std::size_t>(named, 0x7000);
        const std::size_t data_from = link.received[0][0] == 0x20 ? 2 : 1;
        for (std::size_t i = data_from; i < link.sent.size(); ++i) {
          FUZZ_CHECK(link.sent[i].size() <= room, "a data block larger than the handheld's buffer");
        }
      }
      break;
  }
  return 0;
}
