#pragma once
// The probe's steps on a Unix socket (FT_PORT=unix:PATH, a test rig): the
// socket is there and someone serves on it, and a handheld answers: on the
// byte link a handheld offers its ready (5Ah) as soon as a PC connects, so
// the probe waits for that one byte, sends nothing and hangs up.

#include <chrono>
#include <string>

#include "link.h"
#include "probe_report.h"

namespace handheld::probe {

void ProbeSocket(const std::string& path, Clock& clock, std::chrono::microseconds timeout, ProbeReport& report);

}  // namespace handheld::probe
