#pragma once
// A handheld on a Unix socket (ft --serve unix:PATH), for test rigs and
// for a simulated handheld that several ft runs share. The socket is its
// owner's only: made with mode 0600 whatever the umask, never in a folder
// that others can write unless it is sticky (where nobody but its owner
// may remove or replace it), and a connection from another user is closed
// unserved.

#include <chrono>
#include <string>

#include "link.h"
#include "owned_fd.h"
#include "wait_watcher.h"

namespace handheld {

enum class ConnectFailure {
  kNone,
  kNoHandheld,  // no socket there, or nobody listens on it: see error
  kNoRoom,      // its queue stayed full for the whole timeout
  kOtherUser,   // the socket belongs to another user, who gives us no access
  kServedByOther,  // connected, but another user serves on it: not used
};

// A socket connected, listening or accepted; or none, and why.
struct OpenedSocket {
  platform::OwnedFd fd;                            // not valid on failure
  ConnectFailure failure = ConnectFailure::kNone;  // how a connection failed
  std::string error;                               // on failure: why
  bool ok() const { return fd.valid(); }
};

// Connects to the socket at path without ever blocking: while its queue is
// full the connection is tried again every 50 ms, until timeout has gone
// by on clock; watcher (when there is one) is told of that wait. A socket
// that another user serves on (a name planted in a shared folder) is never
// used: the files would go to that user.
OpenedSocket ConnectUnixSocket(const std::string& path, std::chrono::microseconds timeout, Clock& clock,
                               WaitWatcher* watcher = nullptr);

// Binds and listens at path (a stale socket there, which nobody answers on,
// is replaced).
OpenedSocket ListenUnixSocket(const std::string& path);

// Takes the next connection from the socket's owner; connections of other
// users are closed as they come. A failure is the listener's.
OpenedSocket AcceptOwnersConnection(int listener);

}  // namespace handheld
