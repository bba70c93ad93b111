#include "handheld_listing.h"

#include <string>

#include "dos.h"
#include "path_ops.h"
#include "runtime_error.h"
#include "std_output.h"
#include "windows.h"
#include "program_state.h"
#include "ft_commands.h"
#include "ft_outcome.h"
#include "transfer_tables.h"

namespace transfer {

namespace dos = platform::dos;

namespace {

constexpr int kHeadingLines = 4;

// The inside of the window "Receiving", columns 1 to 40.
constexpr std::uint8_t kInsideLeft = 2, kInsideTop = 2, kInsideRight = 39, kInsideBottom = 24;
// Every entry kind: a listing file of any kind is found.
constexpr std::uint8_t kAnyEntry = 0x37;

std::string listing_failure;

platform::String79 LineBuffer;
platform::String79 SwapBuffer;

int ReadLine(dos::TextFile& file) {
  std::string line;
  int error = dos::TextReadLine(file, line, platform::String79::kMaxLength);
  LineBuffer = line;
  return error;
}

// Reads the open file into the listing; the first failure comes back.
ListingFileError ReadLines(dos::TextFile& file, std::string_view file_name) {
  for (int i = 0; i < kHeadingLines; ++i) {
    if (int error = ReadLine(file); error != 0) return {error, "read " + std::string(file_name)};
  }

  // The line read last is held back until the next one arrives: the file's
  // last line is the closing one, not a name. Names beyond the table's 200
  // entries are read and echoed but not kept.
  bool holding = false;
  platform::String79 held;
  while (!dos::TextEof(file)) {
    if (int error = ReadLine(file); error != 0) return {error, "read " + std::string(file_name)};
    if (int error = platform::StdWriteLine(LineBuffer.View()); error != 0) {
      return {error, "write to the standard output"};
    }
    if (holding && SafeHandheldName(held.View()) && ListingCount < kTableSize) {
      HandheldListing[++ListingCount] = held;
    }
    held = LineBuffer;
    holding = true;
  }
  if (holding && ListingCount < kTableSize) HandheldListing[ListingCount + 1] = held;
  return {};
}

// Unsigned byte order; a string that begins another is the smaller.
bool Greater(const platform::String79& a, const platform::String79& b) {
  std::size_t n = std::min(a.Length(), b.Length());
  for (std::size_t i = 0; i < n; ++i) {
    if (a.Byte(i) != b.Byte(i)) return a.Byte(i) > b.Byte(i);
  }
  return a.Length() > b.Length();
}

// "C:\DOCS cannot be written" and what to do, or the listing file's own
// name when it is what stands in the way (a folder or a read-only file of
// that name).
platform::String UnwritableListingText() {
  platform::String text = picker::FullDirectory(".");
  dos::SearchRecord found;
  if (dos::FindFirst(kListingFile, kAnyEntry, found) == 0) {
    text = picker::AppendSeparator(text.View());
    text += kListingFile;
  }
  text += " cannot be written: start quorvel in a folder you may write (cd ~ && quorvel)";
  return text;
}

}  // namespace

bool SafeHandheldName(std::string_view line) {
  for (unsigned char ch : line) {
    if (ch < 0x20 || ch == 0x7F || ch == '<' || ch == '>' || ch == '|') return false;
  }
  return true;
}

ListingFileError ReadAndDeleteListingFile(std::string_view file_name) {
  ListingCount = 0;
  // The file is what the listing command's redirection wrote: one that it
  // could not have created (a folder that cannot be written, a link planted
  // under the name) answers that failure, not the "not found" of the open.
  if (int error = dos::CreationError(file_name); error != 0) return {error, "create " + std::string(file_name)};
  dos::TextFile file;
  if (int error = dos::TextOpen(file, file_name); error != 0) return {error, "open " + std::string(file_name)};
  ListingFileError failure = ReadLines(file, file_name);
  int error = dos::TextClose(file);
  if (failure.error != 0) return failure;
  if (error != 0) return {error, "close " + std::string(file_name)};
  error = dos::DeleteFile(file_name);
  if (error != 0) return {error, "delete " + std::string(file_name)};
  return {};
}

void ReadListingFile(std::string_view file_name) {
  ListingFileError failure = ReadAndDeleteListingFile(file_name);
  if (failure.error != 0) platform::RuntimeError(failure.error, failure.operation);
}

void ReadHandheldListing() {
  ListingCount = 0;
  listing_failure = "";
  // The listing file is written into the current folder, and the fetched
  // files would land there too: a folder that cannot be written is said
  // before anything runs.
  if (dos::CreationError(kListingFile) != 0) {
    listing_failure = UnwritableListingText();
    return;
  }
  platform::Window window = nullptr;
  if (!platform::CreateWindow(window, {.outer = {.left = 1, .top = 1, .right = 40, .bottom = 25},
                                       .framed = true,
                                       .header = "Receiving"}) ||
      !platform::ShowWindow(window)) {
    // Without the window nothing could hold what FT says: it is not run.
    platform::FreeWindow(window);
    listing_failure = "Insufficent Memory Error";
    return;
  }

  // What FT says besides the listing (why it failed) stays in the window.
  FtResult run = RunFtInWindow(ListingCommand(state::DirectoryMask), kInsideLeft, kInsideTop, kInsideRight,
                               kInsideBottom);
  if (run.outcome != FtOutcome::kDone) listing_failure = run.reason;
  ReadListingFile(kListingFile);

  platform::RemoveTopWindow();
  platform::FreeWindow(window);
  SortListing();
}

const std::string& ListingFailure() { return listing_failure; }

void SortListing() {
  bool exchanged = true;
  while (exchanged) {
    exchanged = false;
    for (int i = 1; i < ListingCount; ++i) {
      if (Greater(HandheldListing[i], HandheldListing[i + 1])) {
        SwapBuffer = HandheldListing[i + 1];
        HandheldListing[i + 1] = HandheldListing[i];
        HandheldListing[i] = SwapBuffer;
        exchanged = true;
      }
    }
  }
}

}  // namespace transfer
