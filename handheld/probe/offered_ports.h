#pragma once
// ft --probe without a port: what this PC offers for the handheld's cable,
// one line for each device with the FT_PORT value that names it. Only
// reads: nothing is opened for writing and no line is requested.

#include <string>
#include <vector>

#include "probe_host.h"

namespace handheld::probe {

std::vector<std::string> OfferedPorts(const ProbeHost& host);

// A parallel port the kernel knows of with no /dev/parportN for it: where
// it was seen ("PNP0401 in /sys/bus/pnp", "parport0 in /proc/sys/dev/parport"),
// or "" when there is none.
std::string ParallelPortWithoutDevice(const ProbeHost& host);

}  // namespace handheld::probe
