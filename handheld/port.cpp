#include "port.h"

#include <charconv>

#include "adapter_port.h"
#include "exit_codes.h"
#include "gpio_lines.h"
#include "parallel_port_lines.h"
#include "pins_link.h"
#include "simulated_handheld.h"
#include "socket_link.h"
#include "store_drive.h"
#include "system_calls.h"

namespace handheld {

namespace {

// The wiring of cables built for the Raspberry Pi: BCM 17, 4, 27, 22.
constexpr std::array<unsigned, 4> kDefaultGpioLines = {17, 4, 27, 22};

bool ParseNumber(std::string_view text, unsigned& value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

bool ParseGpioLines(std::string_view text, std::array<unsigned, 4>& lines) {
  for (int i = 0; i < 4; ++i) {
    std::size_t comma = text.find(',');
    std::string_view number = i < 3 ? text.substr(0, comma) : text;
    if ((i < 3 && comma == std::string_view::npos) || !ParseNumber(number, lines[i])) return false;
    if (i < 3) text.remove_prefix(comma + 1);
  }
  for (int i = 0; i < 4; ++i) {
    for (int j = i + 1; j < 4; ++j) {
      if (lines[i] == lines[j]) return false;
    }
  }
  return true;
}

class SimulatedConnection : public Connection {
 public:
  SimulatedConnection(const std::string& store, const Settings& settings)
      : handheld_(store, simulated::StoreLimit(), settings.timeout) {}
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
  switch (opening.status.error) {
    case LinkError::kNotResponding: return kExitNotResponding;
    case LinkError::kTransmission: return kExitTransmission;
    default: return kExitPortUnavailable;
  }
}

}  // namespace

bool ParsePort(std::string_view text, PortChoice& choice, std::string& error) {
  choice = {};
  choice.text = text.empty() ? "sim" : std::string(text);
  if (text.empty() || text == "sim") return true;
  if (IsAdapterPort(text, choice.device)) {
    choice.kind = PortKind::kAdapter;
    return true;
  }
  if (text.starts_with("unix:")) {
    choice.kind = PortKind::kSocket;
    choice.device = std::string(text.substr(5));
    if (!choice.device.empty()) return true;
  } else if (text.starts_with("/dev/parport")) {
    choice.kind = PortKind::kParallel;
    choice.device = std::string(text);
    return true;
  } else {
    std::string_view chip = text;
    if (chip.starts_with("/dev/")) chip.remove_prefix(5);
    if (chip.starts_with("gpiochip")) {
      std::size_t colon = chip.find(':');
      unsigned number = 0;
      choice.kind = PortKind::kGpio;
      choice.device = "/dev/" + std::string(chip.substr(0, colon));
      choice.lines = kDefaultGpioLines;
      if (ParseNumber(chip.substr(8, colon == std::string_view::npos ? colon : colon - 8), number) &&
          (colon == std::string_view::npos || ParseGpioLines(chip.substr(colon + 1), choice.lines))) {
        return true;
      }
    }
  }
  error = "FT_PORT=" + std::string(text) +
          " is none of: sim, /dev/parportN, gpiochipN:A,B,C,D (four different line numbers), unix:PATH, "
          "serial:PATH or a terminal device such as /dev/ttyUSB0";
  return false;
}

Opened OpenPort(const PortChoice& choice, const Settings& settings) {
  std::string error;
  switch (choice.kind) {
    case PortKind::kSimulated: {
      std::string store = simulated::StoreFolder();
      if (!simulated::StoreResponds(store)) {
        return Failure(kExitNotResponding, "handheld not responding: the simulated handheld's folder " + store +
                                               " (FT_STORE) is missing");
      }
      return {std::make_unique<SimulatedConnection>(store, settings), 0, {}};
    }
    case PortKind::kSocket: {
      int fd = ConnectUnixSocket(choice.device, error);
      if (fd < 0) {
        return Failure(kExitPortUnavailable, "Cannot connect to " + choice.text + ": " + error +
                                                 "; start a handheld there with: ft --serve " + choice.text);
      }
      return {std::make_unique<SocketConnection>(fd, settings), 0, {}};
    }
    case PortKind::kParallel: {
      auto lines = ParallelPortLines::Open(choice.device, HostSystemCalls(), error);
      if (!lines) return Failure(kExitPortUnavailable, error);
      return {std::make_unique<PinsConnection>(std::move(lines), settings), 0, {}};
    }
    case PortKind::kGpio: {
      auto lines = GpioLines::Open(choice.device, choice.lines, HostSystemCalls(), error);
      if (!lines) return Failure(kExitPortUnavailable, error);
      return {std::make_unique<PinsConnection>(std::move(lines), settings), 0, {}};
    }
    case PortKind::kAdapter: {
      AdapterOpening opening = OpenAdapter(choice.device);
      if (opening.link) return {std::make_unique<AdapterConnection>(std::move(opening.link)), 0, {}};
      return Failure(AdapterExitCode(opening), opening.message);
    }
  }
  return Failure(kExitBadArguments, "unknown port");
}

}  // namespace handheld
