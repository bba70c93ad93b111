#pragma once
// Fetching handheld files: list them, collect up to 23 from the listing,
// confirm, and run "FT /R" once per name in a window at the bottom.

#include <cstdint>

#include "short_string.h"

namespace transfer {

void ReceiveFiles();
platform::String ListingItemText(std::uint16_t item);
platform::String ReceiveConfirmText(std::uint16_t item);

}  // namespace transfer
