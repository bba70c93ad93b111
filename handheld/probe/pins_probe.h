#pragma once
// The probe's steps on the four lines (the parallel port, GPIO), over lines
// that are open and idle (output data low, output clock high):
//   "input lines": the two inputs read for two seconds while the output
//     clock stays still; their levels say what the PC sees;
//   "in step": the synchronisation with the idle stream as a transfer does
//     it, the PC clocking; in step after how many cycles, or which wire.
// Nothing but the synchronisation reaches the handheld, and both steps end
// within two seconds plus the timeout from began (when the probe began to
// open the lines: a claim that took its time leaves the synchronisation less).

#include <chrono>

#include "lines.h"
#include "probe_report.h"

namespace handheld::probe {

constexpr std::chrono::microseconds kListenTime{2'000'000};

void ProbePins(Lines& lines, Clock& clock, std::chrono::microseconds timeout, std::chrono::steady_clock::time_point began,
               ProbeReport& report);

}  // namespace handheld::probe
