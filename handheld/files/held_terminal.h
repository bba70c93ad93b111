#pragma once
// A terminal whose modes ft has changed for a while (the overwrite
// question reads one key without echo): an ending signal puts the modes
// back before ft ends, so that the shell is not left without echo.

#include <termios.h>

namespace handheld {

// From now on the terminal on fd is to get saved back if a signal ends ft.
void HoldTerminal(int fd, const termios& saved);
// Puts the saved modes back and forgets them.
void ReleaseTerminal();
// Puts the saved modes back, if any are held; safe inside a signal handler.
void RestoreHeldTerminal();

}  // namespace handheld
