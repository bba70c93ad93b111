#pragma once
// Sending PC files to the handheld: collect up to 23 with the file picker,
// confirm, and run "FT /T" once per file in a window at the bottom.

#include <cstdint>

#include "short_string.h"

namespace transfer {

void TransmitFiles();
platform::String TransmitConfirmText(std::uint16_t item);

}  // namespace transfer
