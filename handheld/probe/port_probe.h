#pragma once
// ft --probe: the connection to the handheld diagnosed step by step. With
// a port (FT_PORT, or the port as the argument): the device exists, it can
// be opened read-write, no other program holds it, then the steps of its
// kind (the lines, the adapter board, the socket), and the verdict. Without
// one: what this PC offers. A probe sends the handheld nothing but the
// synchronisation (and the board its SYN, Init and Wait) and writes no file.

#include <chrono>
#include <string>

#include "port_choice.h"
#include "probe_host.h"
#include "probe_report.h"
#include "settings.h"

namespace handheld::probe {

// The steps of one port, live to report.live when that is set.
void ProbePort(const ProbeHost& host, const PortChoice& choice, std::chrono::microseconds timeout,
               ProbeReport& report);

// ft --probe [PORT]: writes the listing or the steps and the verdict to the
// standard output and answers the exit code (0, 3 or 10; 2 for a port ft
// does not take). port, when given, stands in for FT_PORT.
int ProbeCommand(const std::string& port, const Settings& settings);

}  // namespace handheld::probe
