#pragma once
// The life of a started child as the program sees it: every chunk the child
// writes to its terminal goes to the DOS service vector as service 40h on
// handle 1, the user's keys go to the child, and the display is refreshed
// when the run starts and then at most once a frame whenever video memory
// has changed, whether or not the child writes. Ctrl-Break stops the child:
// the first press sends SIGINT to its process group, the second SIGTERM,
// every later one SIGKILL. Ctrl-C is a key like any other (the child's
// terminal makes its interrupt of it). The terminal is read on a thread of
// its own (pty_reader.h); the vector, the keys and the display are served
// here, in the caller's flow.

#include "child_process.h"

namespace platform {

// Returns when the child has been reaped and its output read to the end. A
// descendant that keeps the terminal open is not waited for: once the child
// itself has ended, what is still readable within a short grace period is
// taken, then the terminal is closed.
// True when the user pressed Ctrl-Break during the run.
bool PumpChild(PtyChild& child);

// True once the user has asked the run under way (or the last one) to stop:
// from its first Ctrl-Break or Ctrl-C on. What the child writes after that
// is what it said as it stopped.
bool StopAsked();

}  // namespace platform
