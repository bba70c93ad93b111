// ft: the transfer utility for the handheld. It speaks the handheld's
// file-transfer protocol over the link FT_PORT names (by default a
// simulated handheld over FT_STORE, in this process); PC files are named
// the DOS way, through the same drive mapping as quorvel's.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "arguments.h"
#include "commands.h"
#include "dos.h"
#include "exit_codes.h"
#include "port.h"
#include "settings.h"
#include "simulated_handheld.h"
#include "store_drive.h"

namespace {

// A drive that is not ready fails the service at once; nobody is asked.
bool FailService(int) { return true; }

int Serve(const std::string& path) {
  using namespace handheld;
  std::string store = simulated::StoreFolder();
  if (!simulated::StoreResponds(store)) {
    ReportFailure("The simulated handheld's folder " + store + " (FT_STORE) is missing");
    return kExitFailed;
  }
  std::string error;
  std::optional<std::uint64_t> limit;
  if (!simulated::ReadStoreLimit(limit, error)) {
    ReportFailure(error);
    return kExitBadArguments;
  }
  simulated::ServeUnixSocket(path, store, limit, error);
  ReportFailure("Cannot serve on unix:" + path + ": " + error);
  return kExitPortUnavailable;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace handheld;
  platform::dos::SetCriticalErrorHook(&FailService);
  platform::dos::InitDrives();

  Command command = ParseArguments(argc, argv);
  switch (command.action) {
    case Action::kInvalid: ReportFailure(kUsage); return kExitBadArguments;
    case Action::kHelp: std::fputs(kHelp, stdout); return kExitOk;
    case Action::kVersion: std::fputs(kVersion, stdout); return kExitOk;
    case Action::kServe: return Serve(command.operand);
    default: break;
  }

  Settings settings;
  PortChoice choice;
  std::string error;
  const char* port = std::getenv("FT_PORT");
  std::optional<std::uint64_t> limit;
  if (!ReadSettings(settings, error) || !ParsePort(port != nullptr ? port : "", choice, error) ||
      (choice.kind == PortKind::kSimulated && !simulated::ReadStoreLimit(limit, error))) {
    ReportFailure(error);
    return kExitBadArguments;
  }
  Opened opened = OpenPort(choice, settings);
  if (!opened.connection) {
    ReportFailure(opened.error);
    return opened.exit_code;
  }
  Handheld handheld{opened.connection->link(), choice.kind == PortKind::kSimulated, choice.text};
  switch (command.action) {
    case Action::kTransmit: return TransmitFile(handheld, settings, command.operand);
    case Action::kReceive: return ReceiveFile(handheld, settings, command.operand);
    case Action::kList: return WriteListing(handheld, settings, command.operand);
    default: return kExitBadArguments;
  }
}
