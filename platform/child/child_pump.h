#pragma once
// The life of a started child as the program sees it: every chunk the child
// writes to its terminal goes to the DOS service vector as service 40h on
// handle 1, the user's keys go to the child, and the display is refreshed at
// most once a frame while output flows. The terminal is read on a thread of
// its own (pty_reader.h); the vector, the keys and the display are served
// here, in the caller's flow.

#include "child_process.h"

namespace platform {

// Returns when the child has been reaped and its output read to the end. A
// descendant that keeps the terminal open is not waited for: once the child
// itself has ended, what is still readable within a short grace period is
// taken, then the terminal is closed.
void PumpChild(PtyChild& child);

}  // namespace platform
