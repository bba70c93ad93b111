#pragma once
// ft --probe's part of each kind of port, a row each over the command
// line's PortKind: what to do about a device that is not there and how it
// is opened (for the kinds that have a device), then the kind's own steps.
// -Wswitch names a kind that has no row.

#include <chrono>
#include <string>

#include "port_choice.h"
#include "probe_host.h"
#include "probe_report.h"

namespace handheld::probe {

// How the device is opened in the step "rights".
enum class DeviceOpening {
  kNone,          // no device: a socket, the simulated handheld
  kOpenAndClose,  // as a transfer opens it, and closed again
  kRightsOnly,    // only its rights are checked: opening the adapter board's port resets most boards
};

struct ProbeKindRow {
  DeviceOpening opening;
  // What to do about a device that is not there (null without a device).
  std::string (*missing_advice)(const ProbeHost& host);
  // Said for a device that opens to no hardware (ENXIO, ENODEV); null: nothing more.
  const char* no_hardware_advice;
  // The steps after the device's own: the lines, the board, the socket.
  void (*steps)(const ProbeHost& host, const PortChoice& choice, std::chrono::microseconds timeout,
                ProbeReport& report);
};

const ProbeKindRow& ProbeKindRowOf(PortKind kind);

}  // namespace handheld::probe
