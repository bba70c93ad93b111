// ft: the transfer utility for the handheld. It speaks the handheld's
// file-transfer protocol over the link FT_PORT names (by default a
// simulated handheld over FT_STORE, in this process); PC files are named
// the DOS way, through the same drive mapping as quorvel's.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "arguments.h"
#include "backup_command.h"
#include "batch.h"
#include "restore_command.h"
#include "verify_command.h"
#include "commands.h"
#include "dos.h"
#include "exit_codes.h"
#include "port.h"
#include "port_probe.h"
#include "send_plan.h"
#include "where.h"
#include "settings.h"
#include "simulated_handheld.h"
#include "store_folder.h"
#include "wait_notice.h"

namespace {

// A standard descriptor left closed by whoever started ft would be the
// number the port or the socket gets next, and the notice, the progress or
// the failure would be written into the link. /dev/null takes its place.
void KeepStandardDescriptorsOpen() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    // open gives the lowest free number, which is fd itself.
    if (opened >= 0 && opened != fd) close(opened);
  }
}

int Serve(const std::string& path, const handheld::Settings& settings) {
  using namespace handheld;
  // Like a socket it cannot listen on, a store that is not there is a
  // handheld that cannot be served.
  std::string error;
  if (!ReadyStore(settings.store, settings.store_by_default, error)) {
    ReportFailure("ft --serve: " + error);
    return kExitPortUnavailable;
  }
  simulated::ServeUnixSocket(path, settings.store, settings.store_limit, settings.timeout, error);
  ReportFailure("Cannot serve on unix:" + path + ": " + error);
  return kExitPortUnavailable;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace handheld;
  KeepStandardDescriptorsOpen();
  platform::dos::SetCriticalErrorHook(platform::dos::FailEveryCriticalError);
  platform::dos::InitDrives();

  Command command = ParseArguments(argc, argv);
  switch (command.action) {
    case Action::kInvalid:
      if (!command.error.empty()) ReportFailure(command.error);
      ReportFailure(kUsage);
      return kExitBadArguments;
    case Action::kHelp: std::fputs(HelpText().c_str(), stdout); return kExitOk;
    case Action::kVersion: std::fputs(kVersion, stdout); return kExitOk;
    default: break;
  }

  Settings settings;
  std::string error;
  bool serving = command.action == Action::kServe;
  bool probing = command.action == Action::kProbe;
  SettingsFor use = serving ? SettingsFor::kServe : probing ? SettingsFor::kProbe : SettingsFor::kCommand;
  if (!ReadSettings(use, settings, error)) {
    ReportFailure(error);
    return kExitBadArguments;
  }
  if (serving) return Serve(command.operand, settings);
  if (probing) return probe::ProbeCommand(command.operand, settings);
  if (command.action == Action::kWhere) return WhereCommand(settings);
  // A backup's or a restore's patterns are judged before the port is opened.
  std::vector<backup::BackupPattern> patterns;
  bool with_patterns = command.action == Action::kBackup || command.action == Action::kRestore;
  if (with_patterns && !SetPatterns(command, settings, patterns, error)) {
    ReportFailure(error);
    return kExitBadArguments;
  }
  SendPlan plan;
  if (command.action == Action::kTransmit && !(plan = PlanSends(command.operands)).error.empty()) {
    ReportFailure(plan.error);
    return kExitBadArguments;
  }
  WaitNotice notice(settings.port.text);
  ExchangeRecord record(settings);
  Opened opened = OpenPort(settings, &notice);
  if (!opened.connection) {
    std::string recorded = opened.exit_code == kExitNotResponding ? record.NotRespondingReport() : "";
    ReportFailure(!recorded.empty() ? recorded
                  : settings.port.kind == PortKind::kSimulated ? opened.error
                                                               : WithProbeHint(opened.error));
    return opened.exit_code;
  }
  // --text and --binary choose for the whole run, over FT_TEXT.
  if (command.text == TextSwitch::kText) settings.text.mode = TextMode::kEvery;
  if (command.text == TextSwitch::kBinary) settings.text.mode = TextMode::kNone;
  AnnouncedLink announced(opened.connection->link(), notice);
  RecordedLink link(announced, record);
  Handheld handheld{link, settings.port.kind == PortKind::kSimulated, settings.port.text, &record};
  switch (command.action) {
    case Action::kTransmit: return SendFiles(handheld, settings, plan.requests);
    case Action::kReceive: return FetchFiles(handheld, settings, command.operands);
    case Action::kList: return WriteListing(handheld, settings, command.operand);
    case Action::kBackup: return BackupHandheld(handheld, settings, command.operand, patterns);
    case Action::kVerify: return VerifySet(handheld, settings, command.operand);
    case Action::kRestore: return RestoreSet(handheld, settings, command.operand, patterns);
    default: return kExitBadArguments;
  }
}
