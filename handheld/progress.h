#pragma once
// The progress of one transfer. On a terminal: one console line rewritten
// after a carriage return ("Sending README.TXT  42%"), then replaced by a
// final line. Into a pipe or a file, where a carriage return only piles
// up: the final line alone, one line per file.

#include <chrono>
#include <cstdint>
#include <string>

#include "clock.h"
#include "pc_role.h"

namespace handheld {

struct Progress {
  std::string label;          // "Sending README.TXT"
  bool on_terminal = false;   // the standard output, when the transfer began
  int shown_percent = -1;     // the percentage on the line now, -1 before the first
  std::size_t width = 0;      // the length of the line now, to blank it over
};

// A count of bytes as the lines say it: "1 byte", "20 bytes".
std::string Bytes(std::uint64_t count);

Progress StartProgress(std::string label);
// Shows done of total bytes when the percentage has changed.
void ShowProgress(Progress& progress, std::uint64_t done, std::uint64_t total);
// Writes text over the progress line and ends the line.
void FinishProgress(Progress& progress, const std::string& text);
// Ends a progress line that is on show, so that a failure report that
// follows stands on a line of its own.
void EndProgressLine(Progress& progress);

// What the protocol calls after each block: shows it on progress, then
// pauses for delay on the clock (FT_DELAY_MS, so that the progress can be
// watched and a transfer caught in the middle by a test).
protocol::ProgressFunction ShowOn(Progress& progress, std::chrono::milliseconds delay, Clock& clock = SystemClock());

}  // namespace handheld
