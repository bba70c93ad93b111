#include "port.h"

#include "adapter_port.h"
#include "exit_codes.h"
#include "gpio_lines.h"
#include "parallel_port_lines.h"
#include "pins_link.h"
#include "simulated_handheld.h"
#include "socket_link.h"
#include "store_drive.h"
#include "store_folder.h"
#include "system_calls.h"
#include "unix_socket.h"

namespace handheld {

namespace {

class SimulatedConnection : public Connection {
 public:
  explicit SimulatedConnection(const Settings& settings)
      : handheld_(settings.store, settings.store_limit, settings.timeout) {}
  Link& link() override { return handheld_.link(); }

 private:
  simulated::InProcessHandheld handheld_;
};

class SocketConnection : public Connection {
 public:
  SocketConnection(int fd, const Settings& settings) : link_(fd, SystemClock(), settings.timeout) {}
  Link& link() override { return link_; }

 private:
  SocketLink link_;
};

class PinsConnection : public Connection {
 public:
  PinsConnection(std::unique_ptr<Lines> lines, const Settings& settings)
      : lines_(std::move(lines)), link_(*lines_, SystemClock(), PcPins(settings.timeout)) {}
  Link& link() override { return link_; }

 private:
  std::unique_ptr<Lines> lines_;
  PinsLink link_;
};

class AdapterConnection : public Connection {
 public:
  explicit AdapterConnection(std::unique_ptr<AdapterLink> link) : link_(std::move(link)) {}
  Link& link() override { return *link_; }

 private:
  std::unique_ptr<AdapterLink> link_;
};

Opened Failure(int exit_code, std::string error) { return {nullptr, exit_code, std::move(error)}; }

// A board that cannot be used is a port that cannot be opened; past the
// board, the handheld's own failures.
int AdapterExitCode(const AdapterOpening& opening) {
  if (opening.failure != AdapterOpenFailure::kHandheld) return kExitPortUnavailable;
  return LinkExitCode(opening.status.error, LinkStage::kOpening);
}

// A handheld that does not answer the board's Wait, or garbles it, is said
// as the same failure in the middle of a block is, with what to check; the
// caller adds the probe. The board's own failures have their line already.
std::string AdapterFailureLine(const AdapterOpening& opening) {
  LinkError error = opening.status.error;
  bool handheld_failed = error == LinkError::kNotResponding || error == LinkError::kTransmission;
  if (opening.failure != AdapterOpenFailure::kHandheld || !handheld_failed) return opening.message;
  return LinkReport(opening.status, false);
}

}  // namespace

Opened OpenPort(const Settings& settings, WaitWatcher* watcher) {
  const PortChoice& choice = settings.port;
  std::string error;
  switch (choice.kind) {
    case PortKind::kSimulated: {
      if (!ReadyStore(settings.store, settings.store_by_default, error)) {
        return Failure(kExitNotResponding, "handheld not responding: " + error);
      }
      return {std::make_unique<SimulatedConnection>(settings), 0, {}};
    }
    case PortKind::kSocket: {
      ConnectFailure failure = ConnectFailure::kNone;
      int fd = ConnectUnixSocket(choice.device, settings.timeout, SystemClock(), failure, error, watcher);
      if (failure == ConnectFailure::kNoRoom) return Failure(kExitNotResponding, "handheld not responding: " + error);
      if (failure == ConnectFailure::kOtherUser) {
        return Failure(kExitPortUnavailable, "Cannot connect to " + choice.text + ": " + error);
      }
      if (fd < 0) {
        return Failure(kExitPortUnavailable, "Cannot connect to " + choice.text + ": " + error +
                                                 "; start a handheld there with: ft --serve " + choice.text);
      }
      return {std::make_unique<SocketConnection>(fd, settings), 0, {}};
    }
    case PortKind::kParallel: {
      auto lines = ParallelPortLines::Open(choice.device, HostSystemCalls(),
                                           std::chrono::duration_cast<std::chrono::milliseconds>(settings.timeout),
                                           error);
      if (!lines) return Failure(kExitPortUnavailable, error);
      return {std::make_unique<PinsConnection>(std::move(lines), settings), 0, {}};
    }
    case PortKind::kGpio: {
      auto lines = GpioLines::Open(choice.device, choice.lines, HostSystemCalls(), error);
      if (!lines) return Failure(kExitPortUnavailable, error);
      return {std::make_unique<PinsConnection>(std::move(lines), settings), 0, {}};
    }
    case PortKind::kAdapter: {
      AdapterOpening opening = OpenAdapter(choice.device, settings.timeout, watcher);
      if (opening.link) return {std::make_unique<AdapterConnection>(std::move(opening.link)), 0, {}};
      return Failure(AdapterExitCode(opening), AdapterFailureLine(opening));
    }
  }
  return Failure(kExitBadArguments, "unknown port");
}

}  // namespace handheld
