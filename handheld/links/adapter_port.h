#pragma once
// Choosing and opening the USB adapter board: FT_PORT=serial:PATH, or a bare
// path of a terminal device (/dev/ttyUSB0, /dev/ttyACM0, ...).

#include <memory>
#include <string>
#include <string_view>

#include "adapter_link.h"

namespace handheld {

// True when port names the adapter board; path is then its device.
// "serial:" without a path names nothing.
bool IsAdapterPort(std::string_view port, std::string& path);

enum class AdapterOpenFailure {
  kNone,
  kPort,      // the device cannot be opened or set up
  kBoard,     // the board is silent or runs other firmware
  kHandheld,  // the board works but the handheld did not answer: see status
};

struct AdapterOpening {
  std::unique_ptr<AdapterLink> link;  // set when failure is kNone
  AdapterOpenFailure failure = AdapterOpenFailure::kNone;
  LinkStatus status;
  std::string message;  // the one line to show on failure
};

// Opens path, sets it up, gets in step with the board and waits for the
// handheld, telling watcher (when there is one) of that wait; timeout is
// FT_TIMEOUT.
AdapterOpening OpenAdapter(const std::string& path, std::chrono::microseconds timeout,
                           WaitWatcher* watcher = nullptr);

// The line for a device that cannot be used: which one, why, what to try.
std::string PortFailureLine(const std::string& path, const std::string& reason, int errno_value);

}  // namespace handheld
