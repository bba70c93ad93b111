// ft: a simulated handheld that stands in for the transfer utility. Its
// files live in a host folder (FT_STORE); PC files are named the DOS way,
// through the same drive mapping as quorvel's.

#include "arguments.h"
#include "exit_codes.h"
#include "listing.h"
#include "store.h"
#include "transfers.h"
#include "dos.h"

namespace {

// A drive that is not ready fails the service at once; nobody is asked.
bool FailService(int) { return true; }

}  // namespace

int main(int argc, char** argv) {
  using namespace handheld;
  platform::dos::SetCriticalErrorHook(&FailService);
  platform::dos::InitDrives();

  Command command = ParseArguments(argc, argv);
  if (command.action == Action::kInvalid) {
    ReportFailure(kUsage);
    return kExitBadArguments;
  }
  std::string store = StoreFolder();
  if (!StoreResponds(store)) {
    ReportFailure("handheld not responding");
    return kExitNotResponding;
  }
  switch (command.action) {
    case Action::kTransmit: return TransmitFile(store, command.operand);
    case Action::kReceive: return ReceiveFile(store, command.operand);
    case Action::kList: return WriteListing(store, command.operand);
    case Action::kInvalid: break;
  }
  return kExitBadArguments;
}
