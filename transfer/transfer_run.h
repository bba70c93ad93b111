#pragma once
// Running FT for each name of a confirmed list, each run in its own window
// across the bottom of the screen, and marking the name in the list window.

#include <string_view>

#include "platform/short_string.h"
#include "platform/windows.h"

namespace transfer {

// A successful transfer gets the check mark; one whose run did not load or
// whose FT ended with a non-zero exit code gets a mark that plainly differs.
inline constexpr unsigned char kDoneMark = 0xFB;
inline constexpr unsigned char kFailedMark = 'X';

// Runs command_prefix + entry i for i from 1 to TransferCount, each in a
// fresh window with header, and marks entry i in list_window.
void RunTransfers(platform::Window list_window, std::string_view header,
                  platform::String (*command_for)(std::string_view name));

// Removes every window, top first, and releases each one.
void RemoveAllWindows();

}  // namespace transfer
