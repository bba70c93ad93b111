/*
 * Holds a row for each kind of port, with the functions that recognise its value, name it and open
 * it. A parser fills in the device and lines of a PortChoice, and the openers of all kinds but the
 * simulated one read them back from settings.port. An opener returns either a Connection that owns
 * what its link runs on, or a null one with an exit code and a message. ParsePort takes the first
 * kind that accepts a value, so the order of PortKind is also the order of recognition.
 */
#include "port_kinds.h"

#include <charconv>
#include <memory>
#include <utility>

#include "adapter_port.h"
#include "exit_codes.h"
#include "gpio_lines.h"
#include "parallel_port_lines.h"
#include "pins_link.h"
#include "simulated_handheld.h"
#include "socket_link.h"
#include "store_folder.h"
#include "system_calls.h"
#include "unix_socket.h"

namespace handheld {

namespace {

Opened Failure(int exit_code, std::string error) { return {nullptr, exit_code, std::move(error)}; }

// Builds the connection in place from the forwarded parts, so that move-only ones such as a
// unique_ptr reach its constructor. Kept has to be named by the caller, since nothing in the
// arguments tells it.
template <typename Kept, typename... Parts>
Opened Connected(Parts&&... parts) {
  return {std::make_unique<Kept>(std::forward<Parts>(parts)...), 0, {}};
}

std::string DeviceWords(const PortChoice& choice) { return choice.device; }

// The simulated handheld over FT_STORE, in this process: "sim", or FT_PORT unset.

class SimulatedConnection : public Connection {
 public:
  explicit SimulatedConnection(const Settings& settings)
      : handheld_(settings.store, settings.store_limit, settings.timeout) {}
  Link& link() override { return handheld_.link(); }

 private:
  simulated::InProcessHandheld handheld_;
};

// The empty text has to be accepted here: ParsePort passes FT_PORT on as given and puts "sim" only
// into choice.text.
bool ParseSimulated(std::string_view text, PortChoice&) { return text.empty() || text == "sim"; }

std::string SimulatedWords(const PortChoice&) { return "the simulated handheld"; }

Opened OpenSimulated(const Settings& settings, WaitWatcher*) {
  std::string error;
  // The store is made ready before the handheld is built over it; a store that fails is reported
  // as a handheld that does not respond, not as a port that cannot be opened.
  if (!ReadyStore(settings.store, settings.store_by_default, error)) {
    return Failure(kExitNotResponding, "handheld not responding: " + error);
  }
  return Connected<SimulatedConnection>(settings);
}

// The cable's pins, on the parallel port or on GPIO lines.

class PinsConnection : public Connection {
 public:
  PinsConnection(std::unique_ptr<Lines> lines, const Settings& settings)
      : lines_(std::move(lines)), link_(*lines_, SystemClock(), PcPins(settings.timeout)) {}
  Link& link() override { return link_; }

 private:
  // Must stay declared before link_: members are initialised in the order of declaration, and
  // link_ is built from *lines_. The reverse order of destruction also ends the link while its
  // lines still exist.
  std::unique_ptr<Lines> lines_;
  PinsLink link_;
};

// The shared end of OpenParallel and OpenGpio: null lines mean that the opening failed, and only
// then is error used.
Opened PinsOver(std::unique_ptr<Lines> lines, const std::string& error, const Settings& settings) {
  if (!lines) return Failure(kExitPortUnavailable, error);
  return Connected<PinsConnection>(std::move(lines), settings);
}

// The parallel port through ppdev: /dev/parportN.

bool ParseParallel(std::string_view text, PortChoice& choice) {
  // Only the prefix is checked, so a wrong number after it is found out when the device is opened,
  // not here.
  if (!text.starts_with("/dev/parport")) return false;
  choice.device = std::string(text);
  return true;
}

Opened OpenParallel(const Settings& settings, WaitWatcher*) {
  std::string error;
  // duration_cast cuts toward zero, so a fraction of a millisecond in the timeout is dropped from
  // the wait for the claim.
  auto claim_wait = std::chrono::duration_cast<std::chrono::milliseconds>(settings.timeout);
  auto lines = ParallelPortLines::Open(settings.port.device, HostSystemCalls(), claim_wait, error);
  return PinsOver(std::move(lines), error, settings);
}

// GPIO lines: gpiochipN, or gpiochipN:A,B,C,D (with or without /dev/).

bool ParseNumber(std::string_view text, unsigned& value) {
  // from_chars takes neither a sign nor leading space for an unsigned value and reports an
  // overflow in error. It stops at the first other character, so "17x" parses as 17 with end short
  // of the text's end, and is refused by the last test.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// Four different line numbers, comma-separated.
bool ParseGpioLines(std::string_view text, std::array<unsigned, 4>& lines) {
  // The first three numbers end at a comma and the fourth takes all that is left. With 17,4,27,22
  // the rest shrinks to 4,27,22, then 27,22, then 22; a fifth number would leave "22,5" for the
  // last, which ParseNumber refuses. Numbers are stored as they are read, so a refusal can leave
  // lines partly changed.
  for (int i = 0; i < 4; ++i) {
    std::size_t comma = text.find(',');
    std::string_view number = i < 3 ? text.substr(0, comma) : text;
    if ((i < 3 && comma == std::string_view::npos) || !ParseNumber(number, lines[i])) return false;
    if (i < 3) text.remove_prefix(comma + 1);
  }
  for (int i = 0; i < 4; ++i) {
    // Compares each pair once: 17,4,17,22 is refused when i is 0 and j is 2.
    for (int j = i + 1; j < 4; ++j) {
      if (lines[i] == lines[j]) return false;
    }
  }
  return true;
}

// Both spellings give the same device: gpiochip0 and /dev/gpiochip0 become /dev/gpiochip0. The
// device and the default lines are set before the value is known to be good, which ParsePort
// undoes on a refusal.
bool ParseGpio(std::string_view text, PortChoice& choice) {
  std::string_view chip = text;
  if (chip.starts_with("/dev/")) chip.remove_prefix(5);
  if (!chip.starts_with("gpiochip")) return false;
  std::size_t colon = chip.find(':');
  unsigned number = 0;
  choice.device = "/dev/" + std::string(chip.substr(0, colon));
  choice.lines = kDefaultGpioLines;
  // The chip's number runs from after the 8 letters of "gpiochip" to the colon or the end: in
  // gpiochip0:17,4,27,22 the colon is at 9, so one character is taken. It is parsed only to check
  // it, since device already holds it. Without a colon the default lines stay; with one, four
  // lines must follow.
  return ParseNumber(chip.substr(8, colon == std::string_view::npos ? colon : colon - 8), number) &&
         (colon == std::string_view::npos || ParseGpioLines(chip.substr(colon + 1), choice.lines));
}

std::string GpioWords(const PortChoice& choice) { return choice.device + " lines " + GpioLinesText(choice.lines); }

Opened OpenGpio(const Settings& settings, WaitWatcher*) {
  std::string error;
  auto lines = GpioLines::Open(settings.port.device, settings.port.lines, HostSystemCalls(), error);
  return PinsOver(std::move(lines), error, settings);
}

// A handheld at the end of a Unix socket: unix:PATH (ft --serve unix:PATH).

class SocketConnection : public Connection {
 public:
  SocketConnection(int fd, const Settings& settings) : link_(fd, SystemClock(), settings.timeout) {}
  Link& link() override { return link_; }

 private:
  SocketLink link_;
};

bool ParseSocket(std::string_view text, PortChoice& choice) {
  if (!text.starts_with("unix:")) return false;
  choice.device = std::string(text.substr(5));
  // A bare "unix:" names no socket and is refused as a form, before anything tries to connect.
  return !choice.device.empty();
}

std::string SocketWords(const PortChoice& choice) { return "the socket " + choice.device; }

Opened OpenSocket(const Settings& settings, WaitWatcher* watcher) {
  const PortChoice& choice = settings.port;
  OpenedSocket socket = ConnectUnixSocket(choice.device, settings.timeout, SystemClock(), watcher);
  const std::string& error = socket.error;
  // The particular failures are told apart before the general test of ok() below, because each
  // needs its own exit code or wording. A queue without room means that something is there but
  // does not take the call, hence the code for a handheld not responding.
  if (socket.failure == ConnectFailure::kNoRoom) return Failure(kExitNotResponding, "handheld not responding: " + error);
  if (socket.failure == ConnectFailure::kServedByOther) return Failure(kExitPortUnavailable, error);
  if (socket.failure == ConnectFailure::kOtherUser) {
    return Failure(kExitPortUnavailable, "cannot connect to " + choice.text + ": " + error);
  }
  // Only the failures left over get the advice to start a handheld there; choice.text is used
  // because it is FT_PORT's full form, which --serve takes as it stands.
  if (!socket.ok()) {
    return Failure(kExitPortUnavailable, "cannot connect to " + choice.text + ": " + error +
                                             "; start a handheld there with: ft --serve " + choice.text);
  }
  // The descriptor is handed over to the connection, which needs it after socket has gone out of
  // scope.
  return Connected<SocketConnection>(socket.fd.Release(), settings);
}

// The USB adapter board on a serial port: serial:PATH, or a terminal device.

class AdapterConnection : public Connection {
 public:
  explicit AdapterConnection(std::unique_ptr<AdapterLink> link) : link_(std::move(link)) {}
  Link& link() override { return *link_; }

 private:
  std::unique_ptr<AdapterLink> link_;
};

bool ParseAdapter(std::string_view text, PortChoice& choice) { return IsAdapterPort(text, choice.device); }

std::string AdapterWords(const PortChoice& choice) { return "the adapter board on " + choice.device; }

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
  // A failure at the handheld stage with some other link error keeps the board's message too; only
  // silence and garbled bytes are reworded by LinkReport.
  if (opening.failure != AdapterOpenFailure::kHandheld || !handheld_failed) return opening.message;
  return LinkReport(opening.status, false);
}

Opened OpenBoard(const Settings& settings, WaitWatcher* watcher) {
  AdapterOpening opening = OpenAdapter(settings.port.device, settings.timeout, watcher);
  // The link alone decides success; failure, status and message are read only when it is null.
  if (opening.link) return Connected<AdapterConnection>(std::move(opening.link));
  return Failure(AdapterExitCode(opening), AdapterFailureLine(opening));
}

// The values follow PortKindRow's fields, ending with real_line, which is true for the parallel,
// GPIO and adapter rows. The rows last as long as the program, so pointers to them can be kept.
constexpr PortKindRow kSimulatedRow = {
    "sim", "sim (the default: a simulated handheld over FT_STORE)", ParseSimulated, SimulatedWords, OpenSimulated,
    false};
constexpr PortKindRow kParallelRow = {"/dev/parportN", "/dev/parportN", ParseParallel, DeviceWords, OpenParallel,
                                      true};
constexpr PortKindRow kGpioRow = {
    "gpiochipN:A,B,C,D (four different line numbers)",
    "gpiochipN:A,B,C,D (output data, output clock, input clock, input data; gpiochip0:17,4,27,22 on a Raspberry Pi)",
    ParseGpio, GpioWords, OpenGpio, true};
constexpr PortKindRow kSocketRow = {"unix:PATH", "unix:PATH", ParseSocket, SocketWords, OpenSocket, false};
constexpr PortKindRow kAdapterRow = {"serial:PATH or a terminal device such as /dev/ttyUSB0",
                                     "the USB adapter: serial:PATH, /dev/ttyUSBn, /dev/ttyACMn", ParseAdapter,
                                     AdapterWords, OpenBoard, true};

}  // namespace

const PortKindRow* PortKindRowOf(PortKind kind) {
  // No default: -Wswitch names a kind without a row.
  switch (kind) {
    case PortKind::kSimulated: return &kSimulatedRow;
    case PortKind::kParallel: return &kParallelRow;
    case PortKind::kGpio: return &kGpioRow;
    case PortKind::kSocket: return &kSocketRow;
    case PortKind::kAdapter: return &kAdapterRow;
  }
  return nullptr;
}

std::vector<PortKind> EveryPortKind() {
  std::vector<PortKind> kinds;
  // Counts up to the first number without a row: 0 to 4 are kinds and 5 gives null. The
  // enumerators must therefore stay consecutive from 0, as a gap would hide the kinds after it
  // from both parsing and help.
  for (int number = 0; PortKindRowOf(static_cast<PortKind>(number)) != nullptr; ++number) {
    kinds.push_back(static_cast<PortKind>(number));
  }
  return kinds;
}

}  // namespace handheld
