// The handheld's listing file as FT might leave it: any bytes. The file is
// written into a folder of its own and read by the program's own reader, the
// part below the run-time error. Rules: the reading succeeds (a readable
// file never fails), the file is gone afterwards, at most the table's 200
// names are kept, each at most 79 characters and none with "<", ">", "|" or
// a control character; and they are exactly the lines a reading by the
// rules gives: lines ended by CR, CR LF or LF, the file ended by Ctrl-Z, four
// heading lines and the closing line dropped, each line cut to 79.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "dos.h"
#include "std_output.h"
#include "video.h"
#include "ft_commands.h"
#include "handheld_listing.h"
#include "transfer_tables.h"

namespace {

std::string folder;

// A folder that is drive C: and the current directory, made once.
void SetUpFolder() {
  if (!folder.empty()) return;
  char pattern[] = "/tmp/quorvel-listing-fuzz-XXXXXX";
  if (mkdtemp(pattern) == nullptr) std::abort();
  folder = pattern;
  if (chdir(folder.c_str()) != 0) std::abort();
  platform::dos::InitDrives("C=" + folder);
  std::atexit([] { rmdir(folder.c_str()); });
}

// The names the listing holds by the rules, from the bytes alone.
std::vector<std::string> ExpectedNames(std::string_view bytes) {
  std::size_t end = bytes.find('\x1A');
  if (end == std::string_view::npos) end = bytes.size();
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < end) {
    std::size_t stop = bytes.find_first_of("\r\n", at);
    if (stop == std::string_view::npos || stop > end) stop = end;
    lines.emplace_back(bytes.substr(at, std::min<std::size_t>(stop - at, 79)));
    at = stop + 1;
    if (stop < end && bytes[stop] == '\r' && at < end && bytes[at] == '\n') ++at;
  }
  std::vector<std::string> names;
  for (std::size_t i = 4; i + 1 < lines.size(); ++i) {
    if (names.size() < static_cast<std::size_t>(transfer::kTableSize) && transfer::SafeHandheldName(lines[i])) {
      names.push_back(lines[i]);
    }
  }
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SetUpFolder();
  const std::string path = folder + "/" + transfer::kListingFile;
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, out) != size) std::abort();
  if (std::fclose(out) != 0) std::abort();

  platform::ResetVideo();
  transfer::ListingFileError failure = transfer::ReadAndDeleteListingFile(transfer::kListingFile);
  FUZZ_CHECK(failure.error == 0, "reading a readable listing file failed");
  FUZZ_CHECK(access(path.c_str(), F_OK) != 0, "the listing file is left behind");

  FUZZ_CHECK(transfer::ListingCount >= 0 && transfer::ListingCount <= transfer::kTableSize,
             "more names than the table holds");
  const std::vector<std::string> expected =
      ExpectedNames(std::string_view(reinterpret_cast<const char*>(data), size));
  FUZZ_CHECK(static_cast<std::size_t>(transfer::ListingCount) == expected.size(), "a name lost or added");
  for (int i = 1; i <= transfer::ListingCount; ++i) {
    std::string_view name = transfer::HandheldListing[i].View();
    FUZZ_CHECK(name.size() <= 79, "a name longer than 79 characters");
    for (unsigned char c : name) {
      FUZZ_CHECK(c >= 0x20 && c != 0x7F && c != '<' && c != '>' && c != '|', "a name that could change the command");
    }
    FUZZ_CHECK(name == expected[static_cast<std::size_t>(i - 1)], "a name other than its line");
  }
  return 0;
}
