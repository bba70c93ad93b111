#pragma once
// A USB serial port that can be the adapter board, told by its USB id: the
// boards' own vendors and the USB serial chips of the usual clones.

#include <string>
#include <string_view>

#include "probe_host.h"

namespace handheld::probe {

struct UsbId {
  std::string vendor;   // four hex digits as sysfs shows them ("1a86"), "" when unknown
  std::string product;  // the same for the product ("7523")
  std::string name;     // the device's own product string, "" when it has none
};

// The USB device behind a terminal device (/dev/ttyUSB0), read from sysfs.
UsbId UsbIdOfTerminal(const ProbeHost& host, std::string_view device);

// The board or chip that the id is known as ("Arduino", "CH340"), or "".
std::string_view KnownBoardChip(const UsbId& id);

}  // namespace handheld::probe
