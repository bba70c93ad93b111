#pragma once
// The line ft writes when an ending signal (Ctrl-C, SIGTERM) stops it in
// the middle of an exchange on a real line: the handheld is left inside it,
// and its user must restart its transfer server. The line is made when the
// exchange begins, so that the signal handler only writes it out.

#include <string>

namespace handheld {

// The line for the standard error (empty: nothing is said); progress_open:
// a progress line may be on show on a terminal, so a line end comes first.
void SetStopLine(const std::string& text, bool progress_open);
// Writes the line, once; safe inside a signal handler.
void SayStopLine();

}  // namespace handheld
