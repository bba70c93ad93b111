#pragma once
// The signals the terminal console answers, caught by handlers that only
// note them: an ending signal (SIGTERM, SIGHUP, SIGINT, SIGQUIT) and a change
// of the terminal's size (SIGWINCH). The main flow takes the notes and does
// the work (giving the terminal back, drawing anew), since none of that may
// run inside a handler. Each note also makes a descriptor readable, so that
// a wait for keys wakes up.

namespace platform {

// Installs the handlers (once; later calls do nothing). Done before the
// terminal library starts, which then leaves these signals to us.
void CatchTerminalSignals();

// Readable while a note is waiting; -1 before CatchTerminalSignals.
int SignalWakeFd();

// The ending signal that arrived (the first one), 0 when none. Taking it
// does not clear it: the program is about to end by it.
int PendingEndingSignal();
// True once after each change of size.
bool TakeResize();
// Whether a change of size waits to be taken.
bool ResizeNoted();
// Empties the wake descriptor; the notes stay.
void DrainSignalWake();

// Ends the program by signal number as it would have ended without our
// handler (the default action, raised again).
[[noreturn]] void EndBySignal(int number);

}  // namespace platform
