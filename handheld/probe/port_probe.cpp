/*
 * Probes one port step by step, or lists the ports when none is chosen. ProbeCommand settles the
 * choice and prints the result, while ProbePort runs the steps and can be used with another host.
 * The steps go from the cheapest question to the most telling one: does the device exist, does it
 * open, is it held, does the handheld answer. Each step adds its finding to the shared report, and
 * the first failure ends the run. Sockets and the adapter board branch off to probes of their own.
 */
#include "port_probe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board_probe.h"
#include "device_rights.h"
#include "exit_codes.h"
#include "gpio_chip_info.h"
#include "gpio_lines.h"
#include "offered_ports.h"
#include "parallel_port_lines.h"
#include "port_holder.h"
#include "pins_probe.h"
#include "settings.h"
#include "socket_probe.h"

namespace handheld::probe {

namespace {

// A parallel port that another program has claimed is given this long to
// let it go.
constexpr std::chrono::milliseconds kClaimWait{1000};

// The text serves both the heading and the report. A parallel port needs no more than its path,
// which already says what it is.
std::string PortInWords(const PortChoice& choice) {
  switch (choice.kind) {
    case PortKind::kGpio: return choice.device + " lines " + GpioLinesText(choice.lines);
    case PortKind::kAdapter: return "the adapter board on " + choice.device;
    case PortKind::kSocket: return "the socket " + choice.device;
    default: return choice.device;
  }
}

// What to do about a device that is not there, by kind.
std::string MissingAdvice(const ProbeHost& host, const PortChoice& choice) {
  // The advice is looked up on the PC at the moment of failure, so it can name a port or chip that
  // does exist. The default case is in practice the adapter board, since sockets and the simulated
  // handheld do not come this far.
  switch (choice.kind) {
    case PortKind::kParallel: {
      std::string seen = ParallelPortWithoutDevice(host);
      if (!seen.empty()) return "the PC has a parallel port (" + seen + "): the ppdev module is not loaded: sudo modprobe ppdev";
      std::vector<std::string> ports = NumberedEntries(host, "/dev", "parport");
      if (!ports.empty()) return "this PC has " + ports.front() + " (ft --probe lists the ports)";
      return "this PC shows no parallel port (ft --probe lists the ports it has)";
    }
    case PortKind::kGpio: {
      std::vector<std::string> chips = NumberedEntries(host, "/dev", "gpiochip");
      if (!chips.empty()) return "this PC has " + chips.front() + " (gpioinfo lists the chips)";
      return "this PC has no GPIO chip";
    }
    default:
      return "is the adapter board plugged in? (ls /dev/ttyUSB* /dev/ttyACM*; ft --probe lists the serial ports)";
  }
}

bool DeviceExists(const ProbeHost& host, const PortChoice& choice, ProbeReport& report) {
  struct stat info {};
  // stat asks for no right to the device itself, so a device the user may not open still passes
  // here and fails in the next step, with better advice.
  if (stat(UnderRoot(host, choice.device).c_str(), &info) != 0) {
    AddStep(report, "device", Finding::kPortUnusable,
            choice.device + " does not exist: " + MissingAdvice(host, choice));
    return false;
  }
  AddStep(report, "device", Finding::kOk, choice.device + " exists");
  return true;
}

void RefusedOpen(const ProbeHost& host, const PortChoice& choice, int error, ProbeReport& report) {
  std::string problem = "cannot open " + choice.device + " read-write (" + std::strerror(error) + ")";
  // A refusal of rights gets advice on groups. ENXIO and ENODEV mean that the device file is there
  // but nothing stands behind it, which for a parallel port points to the PC's setup. Other errors
  // are left with the system's own text.
  if (error == EACCES || error == EPERM) {
    problem += ": " + RightsAdvice(host, choice.device);
  } else if (choice.kind == PortKind::kParallel && (error == ENXIO || error == ENODEV)) {
    problem += ": no parallel port answers there (is it enabled in the PC's setup?)";
  }
  AddStep(report, "rights", Finding::kPortUnusable, problem);
}

// Opened the way a transfer opens it, and closed again. The adapter board's
// port is only checked for its rights: opening it resets most boards.
bool OpensReadWrite(const ProbeHost& host, const PortChoice& choice, ProbeReport& report) {
  std::string path = UnderRoot(host, choice.device);
  // Stays 0 on success. errno is copied straight after the failing call, before a later call can
  // change it.
  int error = 0;
  if (choice.kind == PortKind::kAdapter) {
    // AT_EACCESS checks with the effective user and group, the ones a real open would be judged
    // by; without it the real ones would count.
    if (faccessat(AT_FDCWD, path.c_str(), R_OK | W_OK, AT_EACCESS) != 0) error = errno;
  } else {
    int fd = host.calls.Open(path.c_str(), O_RDWR);
    if (fd < 0) {
      error = errno;
    } else {
      host.calls.Close(fd);
    }
  }
  if (error != 0) {
    RefusedOpen(host, choice, error, report);
    return false;
  }
  AddStep(report, "rights", Finding::kOk, "it opens read-write");
  return true;
}

// Step "held": no other program has the port (its lock), or for GPIO none
// of the four lines (the kernel names the consumer of each).
bool NotHeld(const ProbeHost& host, const PortChoice& choice, ProbeReport& report) {
  // The board's port does not come here, because ProbePort sends it to ProbeBoard first; the other
  // branch is therefore the parallel port.
  if (choice.kind == PortKind::kGpio) {
    GpioChipInfo info = ReadGpioChip(host, choice.device, choice.lines);
    // Both failures end in a step called "lines", as the wiring cannot be judged at all. The error
    // is tested before GpioLinesInWords is asked, which would otherwise describe lines that were
    // never read.
    if (info.error != 0 || info.missing_line >= 0) {
      AddStep(report, "lines", Finding::kPortUnusable,
              info.error != 0 ? "the chip's lines cannot be read (" + std::string(std::strerror(info.error)) + ")"
                              : GpioLinesInWords(info, choice.lines) + ": name lines the chip has, "
                                "FT_PORT=gpiochipN:A,B,C,D (gpioinfo lists them)");
      return false;
    }
    // One held line is enough to refuse, since the cable needs all four; the text names the first
    // in the order of FT_PORT.
    if (info.holder.held) {
      AddStep(report, "held", Finding::kPortUnusable,
              GpioLinesInWords(info, choice.lines) + ": stop that program, or wire the cable to four free lines "
              "and name them, FT_PORT=gpiochipN:A,B,C,D (gpioinfo lists the lines and who holds them)");
      return false;
    }
  } else {
    PortHolder holder = ParallelPortHolder(UnderRoot(host, choice.device), host.calls);
    if (holder.held) {
      AddStep(report, "held", Finding::kPortUnusable, PortInUseLine(choice.device, holder));
      return false;
    }
  }
  AddStep(report, "held", Finding::kOk, "no other program holds it");
  return true;
}

void ProbeLines(const ProbeHost& host, const PortChoice& choice, std::chrono::microseconds timeout,
                ProbeReport& report) {
  std::string error;
  std::unique_ptr<Lines> lines;
  // Taken before the opening, because a claim on the parallel port may wait up to 1 s and that
  // time counts against the probe's deadline.
  auto began = host.clock.Now();
  if (choice.kind == PortKind::kParallel) {
    lines = ParallelPortLines::Open(UnderRoot(host, choice.device), host.calls, kClaimWait, error);
  } else {
    lines = GpioLines::Open(UnderRoot(host, choice.device), choice.lines, host.calls, error);
  }
  // Opening can fail even after the "held" step passed: another program may have taken the port in
  // between.
  if (!lines) {
    AddStep(report, "open", Finding::kPortUnusable, error);
    return;
  }
  // ProbePins borrows the lines, and they stay owned here until it has returned.
  ProbePins(*lines, host.clock, timeout, began, report);
}

}  // namespace

void ProbePort(const ProbeHost& host, const PortChoice& choice, std::chrono::microseconds timeout,
               ProbeReport& report) {
  // Set before the first step, so that a report that ends early still names its port.
  report.port = PortInWords(choice);
  report.ft_port = choice.text;
  // A socket's path skips the device steps and goes straight to its own probe, which gets the path
  // as it was given, without the host's root.
  if (choice.kind == PortKind::kSocket) {
    ProbeSocket(choice.device, host.clock, timeout, report);
    return;
  }
  if (choice.kind == PortKind::kSimulated) return;
  // The second step runs only if the first passed, so a missing device gives one failure and not
  // two.
  if (!DeviceExists(host, choice, report) || !OpensReadWrite(host, choice, report)) return;
  // The board's port is held when opening it for the board's steps says so.
  if (choice.kind == PortKind::kAdapter) {
    ProbeBoard(host, choice.device, timeout, report);
    return;
  }
  if (NotHeld(host, choice, report)) ProbeLines(host, choice, timeout, report);
}

int ProbeCommand(const std::string& port, const Settings& settings) {
  // The settings' port is the fallback. A port on the command line replaces it whole, because
  // ParsePort resets the choice before it fills it.
  PortChoice choice = settings.port;
  std::string error;
  if (!port.empty() && !ParsePort(port, choice, error)) {
    ReportFailure(error);
    return kExitBadArguments;
  }
  ProbeHost host = ThisPc();
  // An unset FT_PORT and an explicit "sim" both end here: there is no cable to probe, so the ports
  // are listed and the command succeeds, whatever the list says.
  if (choice.kind == PortKind::kSimulated) {
    std::printf("Ports for the handheld on this PC (ft --probe PORT checks one step by step):\n");
    for (const std::string& line : OfferedPorts(host)) std::printf("%s\n", line.c_str());
    return kExitOk;
  }
  std::printf("Probing %s (FT_PORT=%s):\n", PortInWords(choice).c_str(), choice.text.c_str());
  // Pushes the heading out before steps that may take seconds, as stdout can be buffered when it
  // is no terminal.
  std::fflush(stdout);
  ProbeReport report;
  // Set before ProbePort, so that the report has its stream when the first step is added.
  report.live = stdout;
  ProbePort(host, choice, settings.timeout, report);
  std::printf("%s\n", Verdict(report).c_str());
  // The exit code comes from the same report as the verdict, so the two rest on the same findings.
  return ProbeExitCode(report);
}

}  // namespace handheld::probe
