#pragma once
// The probe's steps on the USB adapter board: the board answers SYN (and
// how long its boot took), its Init header (the firmware's version and
// packet size), then Wait: the handheld answers, or the board's NAK and
// what it means.

#include <string>

#include "probe_host.h"
#include "probe_report.h"

namespace handheld::probe {

void ProbeBoard(const ProbeHost& host, const std::string& device, ProbeReport& report);

}  // namespace handheld::probe
