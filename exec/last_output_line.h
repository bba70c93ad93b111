#pragma once
// The last line that a windowed run wrote, as its user read it last: a line
// that the run rewrote with a carriage return (a progress line) counts as
// what it was rewritten with, and a line of blanks counts as none. A failed
// transfer utility says why in its last line, so this is the reason shown
// for it after the batch.

#include <cstddef>
#include <cstdint>
#include <string>

namespace exec {

// Forgets what an earlier run wrote: the start of every windowed run.
void ForgetOutputLines();

// Takes count bytes that the run showed, in their order.
void NoteOutput(const std::uint8_t* bytes, std::size_t count);

// The last line with anything but blanks in it, without its trailing blanks;
// empty when the run wrote none. A line is kept whole up to kMostLineBytes
// (a reason is far shorter); what a run writes past that without a line end
// is dropped.
inline constexpr std::size_t kMostLineBytes = 4096;
std::string LastOutputLine();
// Whether that line was ended (a line feed after it, nothing but blanks
// since) after the user asked the run to stop (child_pump.h): the words
// the run said as it stopped, not a line it was still rewriting or one it
// wrote before.
bool LastLineSaidOnStopping();

}  // namespace exec
