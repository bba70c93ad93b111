#include "ft_outcome.h"

#include <csignal>
#include <string>

#include "last_output_line.h"
#include "run_in_window.h"
#include "run_command.h"
#include "std_output.h"
#include "word_wrap.h"

namespace transfer {

namespace {
constexpr std::uint8_t kRunAttr = 7;
constexpr int kInterpreterFailed = 1;
// The child facility gives a run that a signal ended 128 + the signal's
// number; FT's own exit codes are far below.
constexpr int kSignalledBase = 128;
constexpr int kLastSignal = 64;
}  // namespace

FtResult JudgeFtRun(const FtRunEnd& end) {
  if (end.load_result != 0) {
    return {FtOutcome::kFailed,
            "the command interpreter could not be run (DOS error " + std::to_string(end.load_result) + ")"};
  }
  bool signalled = end.exit_code > kSignalledBase && end.exit_code <= kSignalledBase + kLastSignal;
  // A line FT finished as it was stopped is its reason (what stopping left
  // behind); any other is what it showed before (a progress line, the
  // terminal's echo of ^C), no reason.
  if ((end.stopped || signalled) && end.said_on_stopping && !end.last_line.empty()) {
    return {FtOutcome::kFailed, std::string(end.last_line)};
  }
  if (end.stopped) return {FtOutcome::kFailed, "stopped with Ctrl-Break"};
  if (end.exit_code == 0) return {FtOutcome::kDone, ""};
  if (end.exit_code == kFtExitKept) return {FtOutcome::kNotReplaced, "not replaced"};
  if (end.exit_code == kSignalledBase + SIGINT) return {FtOutcome::kFailed, "interrupted with Ctrl-C"};
  if (signalled) {
    return {FtOutcome::kFailed, "FT ended by signal " + std::to_string(end.exit_code - kSignalledBase)};
  }
  if (end.exit_code == kInterpreterFailed && end.last_line == kInterpreterNotFound) {
    return {FtOutcome::kFailed, std::string(kFtNotFound)};
  }
  if (!end.last_line.empty()) return {FtOutcome::kFailed, std::string(end.last_line)};
  return {FtOutcome::kFailed, "FT ended with exit code " + std::to_string(end.exit_code)};
}

FtResult RunFtInWindow(const platform::String& command, std::uint8_t left, std::uint8_t top,
                       std::uint8_t right, std::uint8_t bottom) {
  FtRunEnd end;
  end.load_result = exec::RunInWindow(command, true, left, top, right, bottom, kRunAttr);
  end.stopped = end.load_result == 0 && platform::LastRunStopped();
  end.exit_code = platform::LastChildExitCode();
  std::string last_line = exec::LastOutputLine();
  end.last_line = last_line;
  end.said_on_stopping = exec::LastLineSaidOnStopping();
  FtResult result = JudgeFtRun(end);
  if (result.reason == kFtNotFound) platform::WriteWrappedLineOrDie(kFtNotFound);
  return result;
}

}  // namespace transfer
