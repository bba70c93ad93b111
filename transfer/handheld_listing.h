#pragma once
// The handheld's listing: FT writes the names that match the directory mask
// into QUORVEL.VQK through the interpreter's redirection, while what else it
// says stays in the window "Receiving"; the file is read back into
// HandheldListing (each line echoed in that window), deleted, and the names
// sorted.

#include <string>
#include <string_view>

#include "short_string.h"

namespace transfer {

void ReadHandheldListing();
// Why the last listing did not come: FT's last line when its run failed (the
// handheld not responding, say), or that the current folder cannot be
// written, in which case nothing was run. Empty when the listing came.
const std::string& ListingFailure();

// What stopped the reading of the listing file; error 0 when nothing did.
struct ListingFileError {
  int error = 0;
  std::string operation;  // as the run-time error names it, "read QUORVEL.VQK"
};

// Reads the listing file and deletes it: four heading lines skipped, every
// further line echoed to the standard output, the last line dropped as the
// closing one. The first file operation or echo that fails ends the reading
// and is answered (the file then stays).
ListingFileError ReadAndDeleteListingFile(std::string_view file_name);

// The same, ending the program with a run-time error when anything fails.
void ReadListingFile(std::string_view file_name);

// A line that could change what the fetch command does (a redirection or
// pipe character, a control character) is never offered.
bool SafeHandheldName(std::string_view line);

// Exchange sort of entries 1 to ListingCount, comparing unsigned byte codes.
void SortListing();

}  // namespace transfer
