/*
 * Checks the adapter board in stages and adds a step to the report for each: whether the port is
 * free, whether the board answers, whether its firmware fits, and whether the handheld answers it.
 * ProbeBoard opens the port and hands it to ProbeBoardOn, which runs AdapterLink::Start once and
 * then reads the steps out of what that left behind: the greeting, the failure and the link
 * status. The first step that fails ends the report, since the later ones would have nothing to go
 * by.
 */
#include "board_probe.h"

#include "adapter_bytes.h"
#include "adapter_link.h"
#include "adapter_port.h"
#include "port_holder.h"
#include "readme_path.h"
#include "serial_port.h"

namespace handheld::probe {

namespace {

// Quicker than any boot loader: the board was running already.
constexpr std::chrono::milliseconds kBoardAnswersAtOnce{100};

std::string Flash() {
  return "flash the adapter firmware 1.2 (" + Readme() +
         ", Using the USB adapter, has the avrdude command for each board)";
}

// Step "board": the answer to SYN. False when the board never answered.
bool BoardAnswers(const BoardGreeting& greeting, const LinkStatus& status, ProbeReport& report) {
  std::string after = Seconds(greeting.syn_answered_after);
  // A reset is tested first, so that a quick answer after one is not said to come at once. Without
  // a reset, 40 ms counts as at once, while 100 ms or more is put down to the boot.
  if (greeting.answered_syn) {
    // A board that answers late was booting: opening its port reset it.
    std::string finding = greeting.reset ? "it answers SYN after " + after + ", once ft reset it"
                          : greeting.syn_answered_after < kBoardAnswersAtOnce
                              ? "it answers SYN at once"
                              : "it answers SYN after " + after + " (its boot: opening the port reset it)";
    AddStep(report, "board", Finding::kOk, finding);
    return true;
  }
  // A closed port has a reason of its own in detail, except when that detail is the plain lack of
  // an answer; that case and all other errors get the advice on plugging in and flashing.
  if (status.error == LinkError::kPortClosed && status.detail != "no answer to SYN") {
    AddStep(report, "board", Finding::kPortUnusable, status.detail);
  } else {
    AddStep(report, "board", Finding::kPortUnusable,
            "no answer to SYN in " + after + (greeting.reset ? ", nor after a reset" : "") +
                ": is it plugged in and running the adapter firmware? " + Flash());
  }
  return false;
}

// Step "firmware": the Init header. False when the board cannot be used.
bool FirmwareFits(const BoardGreeting& greeting, AdapterStartFailure failure, const std::string& message,
                  ProbeReport& report) {
  // The version means something only once Init was answered. It is judged before the failure, so
  // firmware 2.0 gets the line with both versions and the way to flash, not the link's message;
  // the minor number is not tested.
  if (greeting.init_answered && greeting.version_high != 1) {
    AddStep(report, "firmware", Finding::kPortUnusable,
            "firmware " + std::to_string(greeting.version_high) + "." + std::to_string(greeting.version_low) +
                ", ft speaks 1.x: " + Flash());
    return false;
  }
  // Reached with a major version of 1 or with no Init answer at all; the link's own message then
  // says what was wrong.
  if (failure == AdapterStartFailure::kWrongFirmware || !greeting.init_answered) {
    AddStep(report, "firmware", Finding::kPortUnusable, message);
    return false;
  }
  std::string text = greeting.text.empty() ? "" : " (\"" + greeting.text + "\")";
  AddStep(report, "firmware", Finding::kOk,
          "firmware " + std::to_string(greeting.version_high) + "." + std::to_string(greeting.version_low) +
              ", packets of " + std::to_string(greeting.packet_size) + " bytes" + text);
  return true;
}

// Step "handheld": what Wait for the handheld answered.
void HandheldAnswers(AdapterStartFailure failure, const LinkStatus& status, ProbeReport& report) {
  if (failure == AdapterStartFailure::kNone) {
    AddStep(report, "handheld", Finding::kOk, "the board is in step with the handheld (Wait: ACK)");
    report.handheld_answered = true;
    return;
  }
  std::string advice;
  switch (status.error) {
    // The line to the board was lost while waiting, which says nothing about the handheld, so the
    // finding is the port's and not kNoHandheld.
    case LinkError::kPortClosed:
      AddStep(report, "handheld", Finding::kPortUnusable, status.detail);
      return;
    case LinkError::kTransmission:
      advice = ": the board read other bytes than the handheld's idle stream: check the wires (D2, D3, D7, D8 "
               "and ground)";
      break;
    // The choice of advice rests on the wording of status.detail: a text with neither "NAK" nor
    // "waiting for the handheld" is taken as the board's silence. Whoever rewords those details
    // must keep these two searches in step.
    default:
      // The board's own refusal (a NAK, or its time-out waiting for the
      // handheld) rather than its silence.
      advice = status.detail.find("NAK") != std::string::npos ||
                       status.detail.find("waiting for the handheld") != std::string::npos
                   ? ": switch the handheld on, start its transfer server from the setup menu, and check the "
                     "cable between the board and the handheld"
                   : ": the board stopped answering (unplug it and plug it in again)";
      break;
  }
  AddStep(report, "handheld", Finding::kNoHandheld, status.detail + advice);
}

}  // namespace

void ProbeBoardOn(std::unique_ptr<SerialChannel> line, const std::string& device, Clock& clock,
                  std::chrono::microseconds timeout, ProbeReport& report) {
  AdapterLink link(std::move(line), device, clock, timeout);
  // Start has to come before greeting() is read, as the greeting records what happened during it.
  // The references below point into started and link, which live to the end of this function.
  AdapterStarted started = link.Start();
  const LinkStatus& status = started.status;
  const std::string& message = started.message;
  const AdapterStartFailure failure = started.failure;
  const BoardGreeting& greeting = link.greeting();
  // The order matters: FirmwareFits reads the Init header of a board known to answer, and
  // HandheldAnswers runs only when both have passed.
  if (!BoardAnswers(greeting, status, report) || !FirmwareFits(greeting, failure, message, report)) return;
  HandheldAnswers(failure, status, report);
}

void ProbeBoard(const ProbeHost& host, const std::string& device, std::chrono::microseconds timeout,
                ProbeReport& report) {
  int errno_value = 0;
  std::string reason;
  // The port is opened under the host's root, while the messages name device, the path the user
  // knows. The text of reason tells a port that is held from one that failed to open.
  std::unique_ptr<SerialPort> port = SerialPort::Open(UnderRoot(host, device), errno_value, reason, host.clock);
  if (!port && reason == "in use") {
    AddStep(report, "held", Finding::kPortUnusable,
            PortInUseLine(device, LockedSerialPortHolder(UnderRoot(host, device))));
    return;
  }
  if (!port) {
    AddStep(report, "open", Finding::kPortUnusable, PortFailureLine(device, reason, errno_value));
    return;
  }
  AddStep(report, "held", Finding::kOk, "no other program holds it");
  ProbeBoardOn(std::move(port), device, host.clock, timeout, report);
}

}  // namespace handheld::probe
