#pragma once
// Whether a device is the terminal ft itself runs on: its controlling
// terminal, or the terminal of its standard input, output or error. Such a
// device is the user's screen and keyboard, never the adapter board's port.

#include <sys/types.h>

namespace handheld {

// True when device (a character device's st_rdev) is one of ft's own
// terminals, /dev/tty included while ft has a controlling terminal.
bool IsOwnTerminal(dev_t device);

}  // namespace handheld
