#pragma once
// What the benchmarks of runs over one link share: a link that adds up the
// time spent in its blocks (the exchanges' own share, which no PC can skip),
// a folder in memory (/dev/shm where there is one, so that no disk's syncs
// are timed), the standard output silenced around a run, and the simulated
// handheld behind the simulated adapter board or at the far end of
// simulated pins.

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "board_simulator.h"
#include "handheld_pins.h"
#include "pins_link.h"
#include "port.h"
#include "port_choice.h"
#include "settings.h"
#include "simulated_handheld.h"
#include "simulated_wires.h"
#include "store_drive.h"
#include "store_handheld.h"

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::duration length) { return std::chrono::duration<double, std::milli>(length).count(); }

class TimedLink : public handheld::Link {
 public:
  explicit TimedLink(handheld::Link& link) : link_(link) {}
  handheld::LinkStatus SendBlock(std::span<const std::uint8_t> block) override {
    auto started = Clock::now();
    handheld::LinkStatus status = link_.SendBlock(block);
    in_blocks += Clock::now() - started;
    return status;
  }
  handheld::LinkStatus ReceiveBlock(std::vector<std::uint8_t>& block, std::size_t max_length) override {
    auto started = Clock::now();
    handheld::LinkStatus status = link_.ReceiveBlock(block, max_length);
    in_blocks += Clock::now() - started;
    return status;
  }
  Clock::duration in_blocks{0};

 private:
  handheld::Link& link_;
};

// An open link for one run, and what keeps it.
struct OpenedLink {
  std::shared_ptr<void> keeper;
  handheld::Link* link = nullptr;
};

// A new folder in memory, named after prefix; empty when none can be made.
// where: the folder it is in.
inline std::string MemoryFolder(const std::string& prefix, std::filesystem::path& where) {
  namespace fs = std::filesystem;
  where = fs::is_directory("/dev/shm") && access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm") : fs::temp_directory_path();
  std::string root = (where / (prefix + "-XXXXXX")).string();
  if (mkdtemp(root.data()) == nullptr) return "";
  return root;
}

// run's result, with what it writes on the standard output gone nowhere.
inline int WithoutOutput(const std::function<int()>& run) {
  std::fflush(stdout);
  int saved = dup(STDOUT_FILENO);
  int null = open("/dev/null", O_WRONLY);
  dup2(null, STDOUT_FILENO);
  close(null);
  int code = run();
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  return code;
}

// The simulated handheld serving store behind the simulated adapter board
// on a pseudo-terminal, and ft's settings that name its port.
class BoardOverStore {
 public:
  explicit BoardOverStore(const std::string& store) : behind_(store), board_(behind_, {}) {}
  bool Start(std::string& error) {
    return board_.Start(error) && handheld::ParsePort("serial:" + board_.DevicePath(), settings_.port, error);
  }
  const std::string& DevicePath() const { return board_.DevicePath(); }
  // A link opened as ft opens its port (the board set up); none when it cannot be.
  OpenedLink Open() const {
    auto opened = std::make_shared<handheld::Opened>(handheld::OpenPort(settings_));
    if (!opened->connection) return {};
    return {opened, &opened->connection->link()};
  }

 private:
  adapter_sim::StoreHandheld behind_;
  adapter_sim::BoardSimulator board_;
  handheld::Settings settings_;
};

// The handheld's end of simulated wires, serving store one request after
// another on a thread of its own until it goes, offering its ready again
// every 100 ms.
class PinsHandheld {
 public:
  explicit PinsHandheld(const std::string& store)
      : drive_(store, std::nullopt), end_(wires_.handheld(), over_), server_([this] {
          handheld::PinsLink far(end_, handheld::SystemClock(),
                                 handheld::HandheldPins(std::chrono::seconds(5), std::chrono::milliseconds(100)));
          handheld::simulated::ServeUntilClosed(far, drive_);
        }) {}
  ~PinsHandheld() {
    over_ = true;
    server_.join();
  }
  handheld::Lines& pc() { return wires_.pc(); }

 private:
  // The wires as the handheld sees them, closed once the bench is over.
  class End : public handheld::Lines {
   public:
    End(handheld::Lines& lines, std::atomic<bool>& stop) : lines_(lines), stop_(stop) {}
    handheld::LinkStatus Write(bool data, bool clock) override { return lines_.Write(data, clock); }
    handheld::LinkStatus Read(bool& clock, bool& data) override {
      if (stop_) return handheld::LinkFailure(handheld::LinkError::kPortClosed, "the bench is over");
      return lines_.Read(clock, data);
    }

   private:
    handheld::Lines& lines_;
    std::atomic<bool>& stop_;
  };

  handheld::SimulatedWires wires_;
  handheld::simulated::StoreDrive drive_;
  std::atomic<bool> over_{false};
  End end_;
  std::thread server_;
};

}  // namespace bench
