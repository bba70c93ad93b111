#include "board_probe.h"

#include "adapter_port.h"
#include "port_holder.h"
#include "serial_port.h"

namespace handheld::probe {

void ProbeBoard(const ProbeHost& host, const std::string& device, ProbeReport& report) {
  int errno_value = 0;
  std::string reason;
  std::unique_ptr<SerialPort> port = SerialPort::Open(UnderRoot(host, device), errno_value, reason, host.clock);
  if (!port && reason == "in use") {
    AddStep(report, "held", Finding::kPortUnusable, PortInUseLine(device, {true, LikelySerialPortHolder(), -1}));
    return;
  }
  if (!port) {
    AddStep(report, "open", Finding::kPortUnusable, PortFailureLine(device, reason, errno_value));
    return;
  }
  AddStep(report, "held", Finding::kOk, "no other program holds it");
  AdapterLink link(std::move(port), device, host.clock);
  LinkStatus status;
  std::string message;
  switch (link.Start(status, message)) {
    case AdapterStartFailure::kNone:
      AddStep(report, "board", Finding::kOk, "the handheld answers the board");
      report.handheld_answered = true;
      return;
    case AdapterStartFailure::kSilent:
    case AdapterStartFailure::kWrongFirmware:
      AddStep(report, "board", Finding::kPortUnusable, message);
      return;
    case AdapterStartFailure::kLink:
      AddStep(report, "handheld", Finding::kNoHandheld, message);
      return;
  }
}

}  // namespace handheld::probe
