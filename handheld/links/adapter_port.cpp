/*
 * Decides whether a port string names the adapter board, then opens that device and starts a link
 * over it, sorting failures into categories with one line of advice. IsAdapterPort yields the path
 * that OpenAdapter takes. OpenAdapter works in two stages, the serial port first and the link's
 * start second, and the caller gets a link only when both succeed.
 */
#include "adapter_port.h"

#include <cerrno>
#include <cstring>

#include "port_holder.h"
#include "serial_port.h"

namespace handheld {
namespace {

constexpr std::string_view kSerialPrefix = "serial:";
// Where Linux puts terminal devices: USB serial (ttyUSB, ttyACM), built-in
// ports (ttyS, ttyAMA), the stable names udev makes, pseudo-terminals.
constexpr std::string_view kTerminalFolders[] = {"/dev/tty", "/dev/serial/", "/dev/pts/"};

}  // namespace

bool IsAdapterPort(std::string_view port, std::string& path) {
  // The strict comparison demands at least one character after the prefix: "serial:/dev/ttyUSB0"
  // gives "/dev/ttyUSB0", while "serial:" alone falls through and ends as false. What follows the
  // prefix is not checked, so a device outside the folders below can be named this way.
  if (port.size() > kSerialPrefix.size() && port.substr(0, kSerialPrefix.size()) == kSerialPrefix) {
    path = std::string(port.substr(kSerialPrefix.size()));
    return true;
  }
  for (std::string_view folder : kTerminalFolders) {
    if (port.size() > folder.size() && port.substr(0, folder.size()) == folder) {
      path = std::string(port);
      return true;
    }
  }
  return false;
}

std::string PortFailureLine(const std::string& path, const std::string& reason, int errno_value) {
  // This reason explains itself, so errno_value is not consulted.
  if (reason == kOwnTerminal)
    return "cannot use " + path + ": it is the terminal ft runs on; name the adapter board's serial port";
  std::string why = errno_value == ENOTTY ? "not a terminal device" : std::strerror(errno_value);
  std::string line = reason + " " + path + " (" + why + "): ";
  switch (errno_value) {
    case EACCES:
    case EPERM:
      return line + "add your user to group dialout (sudo usermod -aG dialout $USER) and log in again";
    case ENOENT:
    case ENODEV:
    case ENXIO:
      return line + "is the adapter board plugged in? (ls /dev/ttyUSB* /dev/ttyACM*)";
    case EBUSY:
      return line + "another program has the port open";
    case ENOTTY:
      return line + "name the adapter board's serial port (/dev/ttyUSB0, /dev/ttyACM0, ...)";
    default:
      return line + "check that the adapter board is plugged in and that you are in group dialout";
  }
}

AdapterOpening OpenAdapter(const std::string& path, std::chrono::microseconds timeout, WaitWatcher* watcher) {
  AdapterOpening opening;
  int errno_value = 0;
  std::string reason;
  std::unique_ptr<SerialPort> port = SerialPort::Open(path, errno_value, reason, SystemClock());
  if (!port) {
    opening.failure = AdapterOpenFailure::kPort;
    opening.message = reason == "in use" ? PortInUseLine(path, LockedSerialPortHolder(path))
                                         : PortFailureLine(path, reason, errno_value);
    opening.status = {LinkError::kPortClosed, opening.message};
    return opening;
  }
  // The link takes over the port here; when the start fails, the local link is destroyed on return
  // and never reaches the caller.
  auto link = std::make_unique<AdapterLink>(std::move(port), path, SystemClock(), timeout);
  AdapterStarted started = link->Start(watcher);
  // Copied before the switch so that failures carry them too.
  opening.status = started.status;
  opening.message = started.message;
  switch (started.failure) {
    case AdapterStartFailure::kNone:
      opening.link = std::move(link);
      return opening;
    case AdapterStartFailure::kSilent:
    case AdapterStartFailure::kWrongFirmware:
      opening.failure = AdapterOpenFailure::kBoard;
      return opening;
    case AdapterStartFailure::kLink:
      opening.failure = AdapterOpenFailure::kHandheld;
      return opening;
  }
  return opening;
}

}  // namespace handheld
