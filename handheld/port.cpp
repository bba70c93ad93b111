/*
 * Opens the port through the table row of its kind; a kind without one yields kExitBadArguments.
 */
#include "port.h"

#include "exit_codes.h"
#include "port_kinds.h"

namespace handheld {

Opened OpenPort(const Settings& settings, WaitWatcher* watcher) {
  const PortKindRow* row = PortKindRowOf(settings.port.kind);
  if (row == nullptr) return {nullptr, kExitBadArguments, "unknown port"};
  return row->open(settings, watcher);
}

}  // namespace handheld
