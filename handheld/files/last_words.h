#pragma once
// What ft says when an ending signal (Ctrl-C, SIGTERM, a closed terminal)
// ends it in the middle of a run of several files: the run's summary as it
// stands then. The text is made beforehand, each time the run moves on, so
// that the signal handler only writes it out.

#include <string>

namespace handheld {

// The text for the standard output (empty: nothing is said).
void SetLastWords(const std::string& text);
// Whether a progress line is on show: the last words then begin on a line
// of their own.
void MarkLineOpen(bool open);
// Writes the last words, once; safe inside a signal handler.
void SayLastWords();

}  // namespace handheld
