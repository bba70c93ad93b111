#pragma once
// The transfer utility's command lines. FT is named without a path: the
// command interpreter finds it.

#include <string_view>

#include "short_string.h"

namespace transfer {

// The file that the listing command's redirection writes, in the current directory.
inline constexpr const char* kListingFile = "QUORVEL.VQK";

// "FT /T " + the PC file's full name.
platform::String TransmitCommand(std::string_view pc_file);
// "FT /R " + one line of the handheld listing as read.
platform::String ReceiveCommand(std::string_view handheld_name);
// "FT " + mask + " /L > QUORVEL.VQK".
platform::String ListingCommand(std::string_view mask);

}  // namespace transfer
