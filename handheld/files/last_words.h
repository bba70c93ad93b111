#pragma once
// What ft says when an ending signal (Ctrl-C, SIGTERM, a closed terminal)
// ends it in the middle of a run of several files: the run's summary as it
// stands then. The text is made beforehand, each time the run moves on, so
// that the signal handler only writes it out.

#include <string>

namespace handheld {

// The text for the standard output (empty: nothing is said), and the one
// said instead when the file in flight has been put in place on the PC by
// then (a fetched file that arrived whole, though the run had not yet
// counted it).
void SetLastWords(const std::string& text, const std::string& if_put_in_place = {});
// A safe write has just put its file in place (safe_write.h).
void MarkPutInPlace();
// Whether a progress line is on show: the last words then begin on a line
// of their own.
void MarkLineOpen(bool open);
// Writes the last words, once; safe inside a signal handler.
void SayLastWords();

}  // namespace handheld
