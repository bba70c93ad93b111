/*
 * Diagnoses the connection on one port and turns the outcome into printed steps, a verdict and an
 * exit code. ProbeCommand settles the port and hands a fresh report to ProbePort, which checks the
 * device as the row of the port's kind asks and then runs that row's own steps. The findings
 * collect in the ProbeReport in order, and unless a handheld answers the first one that is not ok
 * decides the verdict, so a basic check has to come before those that build on it.
 */
#include "port_probe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "device_rights.h"
#include "exchange_record.h"
#include "exit_codes.h"
#include "offered_ports.h"
#include "port_kinds.h"
#include "probe_kinds.h"
#include "settings.h"

namespace handheld::probe {

namespace {

// stat follows symbolic links, so a link whose target is gone counts as a missing device.
bool DeviceExists(const ProbeHost& host, const PortChoice& choice, const ProbeKindRow& row, ProbeReport& report) {
  struct stat info {};
  if (stat(UnderRoot(host, choice.device).c_str(), &info) != 0) {
    AddStep(report, "device", Finding::kPortUnusable,
            choice.device + " does not exist: " + row.missing_advice(host));
    return false;
  }
  AddStep(report, "device", Finding::kOk, choice.device + " exists");
  return true;
}

// The system's error picks the advice: for EACCES or EPERM the rights on the device, for ENXIO or
// ENODEV the row's own hint if it has one, and for others, such as EBUSY, the error text alone.
void RefusedOpen(const ProbeHost& host, const PortChoice& choice, const ProbeKindRow& row, int error,
                 ProbeReport& report) {
  std::string problem = "cannot open " + choice.device + " read-write (" + std::strerror(error) + ")";
  if (error == EACCES || error == EPERM) {
    problem += ": " + RightsAdvice(host, choice.device);
  } else if (row.no_hardware_advice != nullptr && (error == ENXIO || error == ENODEV)) {
    problem += std::string(": ") + row.no_hardware_advice;
  }
  AddStep(report, "rights", Finding::kPortUnusable, problem);
}

// Opened the way the row says, and closed again.
bool OpensReadWrite(const ProbeHost& host, const PortChoice& choice, const ProbeKindRow& row, ProbeReport& report) {
  std::string path = UnderRoot(host, choice.device);
  int error = 0;
  if (row.opening == DeviceOpening::kRightsOnly) {
    // AT_EACCESS tests the effective user and group, the ones a real open goes by; without it the
    // real ones would be tested.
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
    RefusedOpen(host, choice, row, error, report);
    return false;
  }
  AddStep(report, "rights", Finding::kOk, "it opens read-write");
  return true;
}

// Step "last run": a record of an exchange broken off on this port,
// which a handheld that does not answer may still be inside.
void NameBrokenOffTransfer(const PortChoice& choice, const std::string& state_folder, ProbeReport& report) {
  const PortKindRow* kind = PortKindRowOf(choice.kind);
  if (kind == nullptr || !kind->real_line) return;
  std::optional<BrokenOffRecord> record = FindRecord(state_folder, choice.device);
  if (!record) return;
  if (report.handheld_answered) {
    AddStep(report, "last run", Finding::kOk,
            "the last transfer on " + record->port + " (" + RecordInWords(*record) +
                ") was broken off, and the handheld answers again");
  } else {
    AddStep(report, "last run", Finding::kNoHandheld, BrokenOffWords(*record));
  }
}

}  // namespace

void ProbePort(const ProbeHost& host, const PortChoice& choice, std::chrono::microseconds timeout,
               ProbeReport& report) {
  report.port = PortInWords(choice);
  report.ft_port = choice.text;
  const ProbeKindRow& row = ProbeKindRowOf(choice.kind);
  // The || stops at a missing device, so it is not opened as well. Rows with kNone skip both
  // checks, and have to: their missing_advice is null, and DeviceExists calls it for a path that
  // is not there.
  if (row.opening != DeviceOpening::kNone &&
      (!DeviceExists(host, choice, row, report) || !OpensReadWrite(host, choice, row, report))) {
    return;
  }
  row.steps(host, choice, timeout, report);
}

int ProbeCommand(const std::string& port, const Settings& settings) {
  PortChoice choice = settings.port;
  std::string error;
  if (!port.empty() && !ParsePort(port, choice, error)) {
    ReportFailure(error);
    return kExitBadArguments;
  }
  ProbeHost host = ThisPc();
  if (choice.kind == PortKind::kSimulated) {
    std::printf("Ports for the handheld on this PC (ft --probe PORT checks one step by step):\n");
    for (const std::string& line : OfferedPorts(host)) std::printf("%s\n", line.c_str());
    return kExitOk;
  }
  std::printf("Probing %s (FT_PORT=%s):\n", PortInWords(choice).c_str(), choice.text.c_str());
  std::fflush(stdout);
  ProbeReport report;
  report.live = stdout;
  ProbePort(host, choice, settings.timeout, report);
  // Runs after ProbePort because it reads handheld_answered, and adds its step last so that an
  // earlier problem keeps deciding the verdict.
  NameBrokenOffTransfer(choice, settings.state_folder, report);
  std::printf("%s\n", Verdict(report).c_str());
  return ProbeExitCode(report);
}

}  // namespace handheld::probe
