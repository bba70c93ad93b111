#pragma once
// Running FT for each name of a confirmed list, each run in its own window
// across the bottom of the screen, and marking the name in the list window.

#include <string_view>

#include "pick_list.h"
#include "short_string.h"
#include "windows.h"

namespace transfer {

// A successful transfer gets the check mark; one whose run did not load or
// whose FT ended with a non-zero exit code gets a mark that plainly differs.
inline constexpr unsigned char kDoneMark = 0xFB;
inline constexpr unsigned char kFailedMark = 'X';

// The start of both workflows: the list window on the right half of the
// screen shown as the current window, the type-ahead search switched on for
// good, the command-line mask taken up, the transfer list emptied. False,
// with "Insufficent Memory Error" shown, when the window cannot be made.
bool OpenListWindow(std::string_view header, bool keep_contents, platform::Window& list_window);

// The confirmation menu: true when it ended with select on its first item.
// Not enough memory for it shows "Insufficent Memory Error".
bool Confirmed(platform::ItemTextFn confirm_text, std::string_view header);

// Shows a message and "Press any key" in the current window and waits for a
// key, so that a message is read before the windows are removed.
void ShowMessageAndWait(std::string_view message);

// Runs command_for(entry i) for i from 1 to TransferCount, each in a fresh
// window with header, records what it came to in TransferResults[i] and
// marks entry i in list_window: the check mark when it was done, the other
// mark when not. A run that the user stopped with Ctrl-Break ends the
// transfers: the names after it are not tried and keep no mark.
void RunTransfers(platform::Window list_window, std::string_view header,
                  platform::String (*command_for)(std::string_view name));

// Removes every window, top first, and releases each one.
void RemoveAllWindows();

}  // namespace transfer
