// backup_bench: ft --backup of 20 files of 200 bytes against a backup of
// one, over the simulated adapter board and over simulated pins, each made
// as ft makes it (the port opened and the board set up, or the lines got in
// step with, then the listing and the fetches over that one link). Per
// further file: the time it adds, the time of that file's own exchange (its
// blocks and the pauses before them, which no PC can skip: 50 ms before
// each block the PC sends) and the rest, which is the backup's own work
// (the set's folders, the safe file, the hash, the line), against the goal
// of at most 10 ms. The set and the store are in memory (/dev/shm where
// there is one), so that no disk's syncs are timed.

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backup_command.h"
#include "board_simulator.h"
#include "dos.h"
#include "handheld_pins.h"
#include "pins_link.h"
#include "port.h"
#include "simulated_handheld.h"
#include "simulated_wires.h"
#include "store_drive.h"
#include "store_handheld.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kFiles = 20;
constexpr std::size_t kFileLength = 200;
constexpr double kGoal_ms = 10;

double Ms(Clock::duration length) { return std::chrono::duration<double, std::milli>(length).count(); }

// A link that adds up the time spent in its blocks: the exchanges' own share.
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

struct Measured {
  Clock::duration total{0};
  Clock::duration exchanges{0};
  bool ok = false;
};

struct OpenedLink {
  std::shared_ptr<void> keeper;
  handheld::Link* link = nullptr;
};

// One backup of pattern into sets over a link opened for it; its lines go nowhere.
Measured OneBackup(const std::function<OpenedLink()>& open_link, const std::string& pattern,
                   const std::string& sets) {
  Measured measured;
  auto started = Clock::now();
  OpenedLink opened = open_link();
  if (opened.link == nullptr) return measured;
  TimedLink timed(*opened.link);
  handheld::Handheld far_end{timed, false, "bench"};
  handheld::Settings settings;
  handheld::Command command{handheld::Action::kBackup};
  command.patterns = {pattern};
  std::vector<handheld::backup::BackupPattern> patterns;
  std::string error;
  if (!handheld::SetPatterns(command, settings, patterns, error)) return measured;
  std::fflush(stdout);
  int saved = dup(STDOUT_FILENO);
  int null = open("/dev/null", O_WRONLY);
  dup2(null, STDOUT_FILENO);
  close(null);
  int code = handheld::BackupHandheld(far_end, settings, sets, patterns);
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  opened = {};
  measured.total = Clock::now() - started;
  measured.exchanges = timed.in_blocks;
  measured.ok = code == 0;
  return measured;
}

void Report(const char* link_name, const std::function<OpenedLink()>& open_link, const std::string& sets,
            bool& all_ok) {
  Measured one = OneBackup(open_link, "C:\\F0.TXT", sets);
  Measured all = OneBackup(open_link, "C:\\*.*", sets);
  if (!one.ok || !all.ok) {
    std::printf("%s: a backup failed\n", link_name);
    all_ok = false;
    return;
  }
  double added = Ms(all.total - one.total) / (kFiles - 1);
  double exchange = Ms(all.exchanges - one.exchanges) / (kFiles - 1);
  double rest = added - exchange;
  bool met = rest <= kGoal_ms;
  std::printf("%s, %d files of %zu bytes (a backup of one file: %.1f ms, of %d: %.1f ms):\n", link_name, kFiles,
              kFileLength, Ms(one.total), kFiles, Ms(all.total));
  std::printf("  %-22s %7.1f ms a further file: its exchange %6.1f ms, the rest %6.1f ms (goal: at most %.0f ms, %s)\n\n",
              "ft --backup of 20:", added, exchange, rest, kGoal_ms, met ? "met" : "missed");
  if (!met) all_ok = false;
}

}  // namespace

int main() {
  fs::path base = fs::is_directory("/dev/shm") && access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm")
                                                                                : fs::temp_directory_path();
  std::string root = (base / "quorvel-backup-bench-XXXXXX").string();
  if (mkdtemp(root.data()) == nullptr) return 1;
  const std::string sets = root + "/sets", store = root + "/store";
  fs::create_directories(sets);
  fs::create_directories(store);
  for (int i = 0; i < kFiles; ++i) {
    std::ofstream(store + "/F" + std::to_string(i) + ".TXT") << std::string(kFileLength, 'x');
  }
  platform::dos::SetCriticalErrorHook(platform::dos::FailEveryCriticalError);
  std::printf("backup_bench: sets and store in %s\n\n", base.c_str());
  bool all_ok = true;

  {
    adapter_sim::StoreHandheld behind(store);
    adapter_sim::BoardSimulator board(behind, {});
    std::string error;
    if (!board.Start(error)) {
      std::fprintf(stderr, "backup_bench: %s\n", error.c_str());
      return 1;
    }
    handheld::Settings settings;
    if (!handheld::ParsePort("serial:" + board.DevicePath(), settings.port, error)) return 1;
    auto open_board = [&]() -> OpenedLink {
      auto opened = std::make_shared<handheld::Opened>(handheld::OpenPort(settings));
      if (!opened->connection) return {};
      return {opened, &opened->connection->link()};
    };
    Report("Over the simulated adapter board", open_board, sets, all_ok);
  }

  {
    // The handheld's end of the wires serves one request after another
    // until the bench is over, offering its ready again every 100 ms.
    handheld::SimulatedWires wires;
    handheld::simulated::StoreDrive drive(store, std::nullopt);
    std::atomic<bool> over{false};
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
    } end(wires.handheld(), over);
    std::thread server([&] {
      handheld::PinsLink far(end, handheld::SystemClock(),
                             handheld::HandheldPins(std::chrono::seconds(5), std::chrono::milliseconds(100)));
      handheld::simulated::ServeUntilClosed(far, drive);
    });
    auto open_pins = [&]() -> OpenedLink {
      auto link = std::make_shared<handheld::PinsLink>(wires.pc(), handheld::SystemClock(),
                                                       handheld::PcPins(std::chrono::seconds(5)));
      return {link, link.get()};
    };
    Report("Over simulated pins (the handheld offers its ready every 100 ms)", open_pins, sets, all_ok);
    over = true;
    server.join();
  }
  fs::remove_all(root);
  return all_ok ? 0 : 1;
}
