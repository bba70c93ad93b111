#pragma once
// The probe's steps on the USB adapter board: the board answers SYN (and
// how long its boot took), its Init header (the firmware's version and
// packet size), then Wait: the handheld answers, or the board's NAK and
// what it means. Nothing else is sent: no block reaches the handheld.

#include <chrono>
#include <memory>
#include <string>

#include "probe_host.h"
#include "probe_report.h"
#include "serial_channel.h"

namespace handheld::probe {

// Opens the board's port (the "held" step) and goes on over it.
// timeout is FT_TIMEOUT, which Wait for the handheld may need.
void ProbeBoard(const ProbeHost& host, const std::string& device, std::chrono::microseconds timeout,
                ProbeReport& report);
// The board's steps over a serial line that is open.
void ProbeBoardOn(std::unique_ptr<SerialChannel> line, const std::string& device, Clock& clock,
                  std::chrono::microseconds timeout, ProbeReport& report);

}  // namespace handheld::probe
