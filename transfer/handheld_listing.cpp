#include "handheld_listing.h"

#include <string>

#include "dos.h"
#include "run_command.h"
#include "runtime_error.h"
#include "std_output.h"
#include "windows.h"
#include "program_state.h"
#include "ft_commands.h"
#include "transfer_tables.h"

namespace transfer {

namespace dos = platform::dos;

namespace {

constexpr int kHeadingLines = 4;

bool listing_run_failed = false;

platform::String79 LineBuffer;
platform::String79 SwapBuffer;

void ReadLineOrDie(dos::TextFile& file, std::string_view file_name) {
  std::string line;
  int error = dos::TextReadLine(file, line, platform::String79::kMaxLength);
  if (error != 0) platform::RuntimeError(error, "read " + std::string(file_name));
  LineBuffer = line;
}

// Unsigned byte order; a string that begins another is the smaller.
bool Greater(const platform::String79& a, const platform::String79& b) {
  std::size_t n = std::min(a.Length(), b.Length());
  for (std::size_t i = 0; i < n; ++i) {
    if (a.Byte(i) != b.Byte(i)) return a.Byte(i) > b.Byte(i);
  }
  return a.Length() > b.Length();
}

}  // namespace

bool SafeHandheldName(std::string_view line) {
  for (unsigned char ch : line) {
    if (ch < 0x20 || ch == 0x7F || ch == '<' || ch == '>' || ch == '|') return false;
  }
  return true;
}

void ReadListingFile(std::string_view file_name) {
  dos::TextFile file;
  int error = dos::TextOpen(file, file_name);
  if (error != 0) platform::RuntimeError(error, "open " + std::string(file_name));
  for (int i = 0; i < kHeadingLines; ++i) ReadLineOrDie(file, file_name);

  // The line read last is held back until the next one arrives: the file's
  // last line is the closing one, not a name. Names beyond the table's 200
  // entries are read and echoed but not kept.
  ListingCount = 0;
  bool holding = false;
  platform::String79 held;
  while (!dos::TextEof(file)) {
    ReadLineOrDie(file, file_name);
    platform::WriteLineOrDie(LineBuffer);
    if (holding && SafeHandheldName(held) && ListingCount < kTableSize) {
      HandheldListing[++ListingCount] = held;
    }
    held = LineBuffer;
    holding = true;
  }
  if (holding && ListingCount < kTableSize) HandheldListing[ListingCount + 1] = held;

  error = dos::TextClose(file);
  if (error != 0) platform::RuntimeError(error, "close " + std::string(file_name));
}

void ReadHandheldListing() {
  platform::Window window = nullptr;
  bool made = platform::CreateWindow(window, 1, 1, 40, 25, true, true, false, 7, 7, 7, "Receiving");
  if (made) platform::ShowWindow(window);

  int result = platform::RunCommand(ListingCommand(state::DirectoryMask), true);
  listing_run_failed = result != 0 || platform::LastChildExitCode() != 0;
  ReadListingFile(kListingFile);
  int error = dos::DeleteFile(kListingFile);
  if (error != 0) platform::RuntimeError(error, std::string("delete ") + kListingFile);

  if (made) {
    platform::RemoveTopWindow();
    platform::FreeWindow(window);
  }
  SortListing();
}

bool ListingRunFailed() { return listing_run_failed; }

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
