/*
 * Lists what the PC has that could carry the handheld's cable, as ready-made lines of text.
 * OfferedPorts lets four helpers append to one vector, in the order parallel ports, GPIO chips,
 * USB serial ports and USB printers, and adds a line of its own only if none of them found
 * anything. Devices are found by their names under the host's root, and each helper then looks up
 * what it needs to say whether and how the device can be used.
 */
#include "offered_ports.h"

#include <cerrno>
#include <cstring>
#include <sstream>

#include "gpio_chip_info.h"
#include "gpio_lines.h"
#include "port_choice.h"
#include "readme_path.h"
#include "usb_boards.h"

namespace handheld::probe {

namespace {

// The plug and play ids of a PC parallel port, plain and with ECP.
constexpr const char* kParallelPortIds[] = {"PNP0400", "PNP0401"};

// Without a slash find_last_of gives npos, and adding 1 wraps to 0, so the whole name is returned.
std::string BaseName(const std::string& device) { return device.substr(device.find_last_of('/') + 1); }

void AddParallelPorts(const ProbeHost& host, std::vector<std::string>& out) {
  std::vector<std::string> ports = NumberedEntries(host, "/dev", "parport");
  for (const std::string& port : ports) out.push_back(port + ": a parallel port: FT_PORT=" + port);
  // The search for a port without a device runs only when no /dev/parportN exists; otherwise a
  // port already listed would be reported again as lacking ppdev.
  if (!ports.empty()) return;
  std::string seen = ParallelPortWithoutDevice(host);
  if (!seen.empty()) {
    out.push_back("a parallel port (" + seen + ") without /dev/parportN: the ppdev module is not loaded: "
                  "sudo modprobe ppdev");
  }
}

void AddGpioChips(const ProbeHost& host, std::vector<std::string>& out) {
  for (const std::string& chip : NumberedEntries(host, "/dev", "gpiochip")) {
    std::string line = chip + ": a GPIO chip";
    GpioChipInfo info = ReadGpioChip(host, chip, kDefaultGpioLines);
    // A chip that cannot be read is still offered by its name, but the line ends here, because its
    // label, line count and holders were not filled in. The advice on the group is for refused
    // access only.
    if (info.error != 0) {
      line += " that cannot be read (" + std::string(std::strerror(info.error)) + ")";
      if (info.error == EACCES || info.error == EPERM) line += ": sudo usermod -aG gpio $USER, then log in again";
      out.push_back(line + ": FT_PORT=" + BaseName(chip));
      continue;
    }
    if (!info.label.empty()) line += " \"" + info.label + "\"";
    line += " of " + std::to_string(info.line_count) + " lines; the default wiring " + GpioLinesText(kDefaultGpioLines) + ": ";
    line += EachGpioLineInWords(info, kDefaultGpioLines);
    if (GpioLinesFree(info)) {
      line += ": FT_PORT=" + BaseName(chip);
    } else {
      line += ": FT_PORT=" + BaseName(chip) + ":A,B,C,D with four free lines (gpioinfo lists them)";
    }
    out.push_back(line);
  }
}

void AddSerialPorts(const ProbeHost& host, std::vector<std::string>& out) {
  std::vector<std::string> ports = NumberedEntries(host, "/dev", "ttyUSB");
  for (const std::string& port : NumberedEntries(host, "/dev", "ttyACM")) ports.push_back(port);
  for (const std::string& port : ports) {
    UsbId id = UsbIdOfTerminal(host, port);
    std::string line = port + ": a USB serial port";
    // An empty vendor means that no USB id was found. The port is offered all the same, as the id
    // serves only to describe it and to recognise a likely chip.
    if (id.vendor.empty()) {
      line += " (its USB id is not in /sys)";
    } else {
      line += " " + id.vendor + ":" + id.product;
      if (!id.name.empty()) line += " \"" + id.name + "\"";
      std::string_view chip = KnownBoardChip(id);
      line += chip.empty() ? " (no chip the adapter board is known to use)"
                           : " (" + std::string(chip) + "): can be the adapter board";
    }
    out.push_back(line + ": FT_PORT=" + port);
  }
}

void AddUsbPrinters(const ProbeHost& host, std::vector<std::string>& out) {
  // These lines carry no FT_PORT value, since no kind of port can use such a device.
  for (const std::string& printer : NumberedEntries(host, "/dev/usb", "lp")) {
    out.push_back(printer + ": a USB printer adapter: it cannot drive the cable's four lines; "
                            "use the adapter board (see " + Readme() + ", Using the USB adapter)");
  }
}

}  // namespace

std::string ParallelPortWithoutDevice(const ProbeHost& host) {
  for (const std::string& device : EntryNames(host, "/sys/bus/pnp/devices")) {
    std::istringstream ids(ReadUnderRoot(host, "/sys/bus/pnp/devices/" + device + "/id"));
    std::string id;
    // The id file can list several ids, one to a line, and each line has to equal a known id in
    // full. The first match on any device ends the search.
    while (std::getline(ids, id)) {
      for (const char* parallel : kParallelPortIds) {
        if (id == parallel) return id + " in /sys/bus/pnp";
      }
    }
  }
  // A second place to look when no plug and play id matched: a port that the kernel's parport
  // settings list, of which the first entry is named.
  std::vector<std::string> known = NumberedEntries(host, "/proc/sys/dev/parport", "parport");
  if (!known.empty()) return BaseName(known.front()) + " in /proc/sys/dev/parport";
  return {};
}

std::vector<std::string> OfferedPorts(const ProbeHost& host) {
  std::vector<std::string> out;
  AddParallelPorts(host, out);
  AddGpioChips(host, out);
  AddSerialPorts(host, out);
  AddUsbPrinters(host, out);
  if (out.empty()) {
    out.push_back("No port for the handheld on this PC: no parallel port, GPIO chip, USB serial port "
                  "or USB printer adapter");
  }
  return out;
}

}  // namespace handheld::probe
