#include "probe_kinds.h"

#include <cstring>
#include <memory>
#include <vector>

#include "board_probe.h"
#include "gpio_chip_info.h"
#include "gpio_lines.h"
#include "offered_ports.h"
#include "parallel_port_lines.h"
#include "pins_probe.h"
#include "port_holder.h"
#include "socket_probe.h"

namespace handheld::probe {

namespace {

// A parallel port that another program has claimed is given this long to
// let it go.
constexpr std::chrono::milliseconds kClaimWait{1000};

void NoSteps(const ProbeHost&, const PortChoice&, std::chrono::microseconds, ProbeReport&) {}

// The cable's lines as a transfer opens them (began before the opening),
// then their levels and the synchronisation.
void ProbeOpenedLines(const ProbeHost& host, std::unique_ptr<Lines> lines, const std::string& error,
                      std::chrono::steady_clock::time_point began, std::chrono::microseconds timeout,
                      ProbeReport& report) {
  if (!lines) {
    AddStep(report, "open", Finding::kPortUnusable, error);
    return;
  }
  ProbePins(*lines, host.clock, timeout, began, report);
}

// The parallel port.

std::string ParallelMissing(const ProbeHost& host) {
  std::string seen = ParallelPortWithoutDevice(host);
  if (!seen.empty()) return "the PC has a parallel port (" + seen + "): the ppdev module is not loaded: sudo modprobe ppdev";
  std::vector<std::string> ports = NumberedEntries(host, "/dev", "parport");
  if (!ports.empty()) return "this PC has " + ports.front() + " (ft --probe lists the ports)";
  return "this PC shows no parallel port (ft --probe lists the ports it has)";
}

// Step "held": no other program has the port (its lock), then the lines.
void ProbeParallel(const ProbeHost& host, const PortChoice& choice, std::chrono::microseconds timeout,
                   ProbeReport& report) {
  PortHolder holder = ParallelPortHolder(UnderRoot(host, choice.device), host.calls);
  if (holder.held) {
    AddStep(report, "held", Finding::kPortUnusable, PortInUseLine(choice.device, holder));
    return;
  }
  AddStep(report, "held", Finding::kOk, "no other program holds it");
  std::string error;
  auto began = host.clock.Now();
  auto lines = ParallelPortLines::Open(UnderRoot(host, choice.device), host.calls, kClaimWait, error);
  ProbeOpenedLines(host, std::move(lines), error, began, timeout, report);
}

// GPIO lines.

std::string GpioMissing(const ProbeHost& host) {
  std::vector<std::string> chips = NumberedEntries(host, "/dev", "gpiochip");
  if (!chips.empty()) return "this PC has " + chips.front() + " (gpioinfo lists the chips)";
  return "this PC has no GPIO chip";
}

// Step "held": none of the four lines is in use (the kernel names the
// consumer of each), then the lines.
void ProbeGpio(const ProbeHost& host, const PortChoice& choice, std::chrono::microseconds timeout,
               ProbeReport& report) {
  GpioChipInfo info = ReadGpioChip(host, choice.device, choice.lines);
  if (info.error != 0 || info.missing_line >= 0) {
    AddStep(report, "lines", Finding::kPortUnusable,
            info.error != 0 ? "the chip's lines cannot be read (" + std::string(std::strerror(info.error)) + ")"
                            : GpioLinesInWords(info, choice.lines) + ": name lines the chip has, "
                              "FT_PORT=gpiochipN:A,B,C,D (gpioinfo lists them)");
    return;
  }
  if (info.holder.held) {
    AddStep(report, "held", Finding::kPortUnusable,
            GpioLinesInWords(info, choice.lines) + ": stop that program, or wire the cable to four free lines "
            "and name them, FT_PORT=gpiochipN:A,B,C,D (gpioinfo lists the lines and who holds them)");
    return;
  }
  AddStep(report, "held", Finding::kOk, "no other program holds it");
  std::string error;
  auto began = host.clock.Now();
  auto lines = GpioLines::Open(UnderRoot(host, choice.device), choice.lines, host.calls, error);
  ProbeOpenedLines(host, std::move(lines), error, began, timeout, report);
}

// A handheld at the end of a Unix socket.

void ProbeSocketKind(const ProbeHost& host, const PortChoice& choice, std::chrono::microseconds timeout,
                     ProbeReport& report) {
  ProbeSocket(choice.device, host.clock, timeout, report);
}

// The USB adapter board: its port is held when opening it for the board's
// steps says so.

std::string AdapterMissing(const ProbeHost&) {
  return "is the adapter board plugged in? (ls /dev/ttyUSB* /dev/ttyACM*; ft --probe lists the serial ports)";
}

void ProbeAdapter(const ProbeHost& host, const PortChoice& choice, std::chrono::microseconds timeout,
                  ProbeReport& report) {
  ProbeBoard(host, choice.device, timeout, report);
}

constexpr ProbeKindRow kSimulatedRow = {DeviceOpening::kNone, nullptr, nullptr, NoSteps};
constexpr ProbeKindRow kParallelRow = {DeviceOpening::kOpenAndClose, ParallelMissing,
                                       "no parallel port answers there (is it enabled in the PC's setup?)",
                                       ProbeParallel};
constexpr ProbeKindRow kGpioRow = {DeviceOpening::kOpenAndClose, GpioMissing, nullptr, ProbeGpio};
constexpr ProbeKindRow kSocketRow = {DeviceOpening::kNone, nullptr, nullptr, ProbeSocketKind};
constexpr ProbeKindRow kAdapterRow = {DeviceOpening::kRightsOnly, AdapterMissing, nullptr, ProbeAdapter};

}  // namespace

const ProbeKindRow& ProbeKindRowOf(PortKind kind) {
  // No default: -Wswitch names a kind without a row.
  switch (kind) {
    case PortKind::kSimulated: return kSimulatedRow;
    case PortKind::kParallel: return kParallelRow;
    case PortKind::kGpio: return kGpioRow;
    case PortKind::kSocket: return kSocketRow;
    case PortKind::kAdapter: return kAdapterRow;
  }
  // No kind but those above comes from ParsePort: a number that names none
  // probes nothing.
  return kSimulatedRow;
}

}  // namespace handheld::probe
