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
#include "bench_support.h"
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
using bench::Clock;
using bench::Ms;
using bench::OpenedLink;
using bench::TimedLink;

constexpr int kFiles = 20;
constexpr std::size_t kFileLength = 200;
constexpr double kGoal_ms = 10;

struct Measured {
  Clock::duration total{0};
  Clock::duration exchanges{0};
  bool ok = false;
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
  int code = bench::WithoutOutput([&] { return handheld::BackupHandheld(far_end, settings, sets, patterns); });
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
  fs::path base;
  const std::string root = bench::MemoryFolder("quorvel-backup-bench", base);
  if (root.empty()) return 1;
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
    bench::BoardOverStore board(store);
    std::string error;
    if (!board.Start(error)) {
      std::fprintf(stderr, "backup_bench: %s\n", error.c_str());
      return 1;
    }
    auto open_board = [&] { return board.Open(); };
    Report("Over the simulated adapter board", open_board, sets, all_ok);
  }

  {
    bench::PinsHandheld pins_handheld(store);
    auto open_pins = [&]() -> OpenedLink {
      auto link = std::make_shared<handheld::PinsLink>(pins_handheld.pc(), handheld::SystemClock(),
                                                       handheld::PcPins(std::chrono::seconds(5)));
      return {link, link.get()};
    };
    Report("Over simulated pins (the handheld offers its ready every 100 ms)", open_pins, sets, all_ok);
  }
  fs::remove_all(root);
  return all_ok ? 0 : 1;
}
