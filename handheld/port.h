#pragma once
// Opening the link to the handheld that FT_PORT names (port_choice.h).

#include <memory>
#include <string>

#include "link.h"
#include "settings.h"
#include "wait_watcher.h"

namespace handheld {

// An open link to the handheld, with whatever keeps it (a device, a thread).
class Connection {
 public:
  virtual ~Connection() = default;
  virtual Link& link() = 0;
};

struct Opened {
  std::unique_ptr<Connection> connection;  // null on failure
  int exit_code = 0;                       // on failure
  std::string error;                       // on failure: the device, the reason, what to try
};

// watcher, when there is one, is told of a wait for the handheld inside
// the opening (the adapter board's Wait for the handheld, a socket's full
// queue).
Opened OpenPort(const Settings& settings, WaitWatcher* watcher = nullptr);

}  // namespace handheld
