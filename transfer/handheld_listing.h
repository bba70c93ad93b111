#pragma once
// The handheld's listing: FT writes the names that match the directory mask
// into QUORVEL.VQK through the interpreter's redirection; the file is read
// back into HandheldListing (each line echoed in the window "Receiving"),
// deleted, and the names sorted.

#include <string_view>

namespace transfer {

void ReadHandheldListing();
// True when the last listing run did not load or its FT ended with a
// non-zero exit code (the handheld not responding, say).
bool ListingRunFailed();

// Reads the listing file: four heading lines skipped, every further line
// echoed to the standard output, the last line dropped as the closing one.
// Every file operation and echo that fails ends the program with a run-time
// error.
void ReadListingFile(std::string_view file_name);

// A line that could change what the fetch command does (a redirection or
// pipe character, a control character) is never offered.
bool SafeHandheldName(std::string_view line);

// Exchange sort of entries 1 to ListingCount, comparing unsigned byte codes.
void SortListing();

}  // namespace transfer
