// batch_bench: 20 files of 200 bytes sent as one run over one link and as
// 20 runs of one file, over the simulated adapter board and over simulated
// pins, each run made as ft makes it (the port opened and the board set up,
// or the lines got in step with, then the requests). For each, per further
// file: the time it adds, the time of that file's own exchange (its blocks
// and the pauses before them, which no PC can skip: 50 ms before each
// block the PC sends) and the rest, against the goal of at most 10 ms of
// rest for a further file of one run. The PC folder and the store are in
// memory (/dev/shm where there is one), so that no disk's syncs are timed.
// Beside it, the same over the board with the real ft, one process per run.

#include <fcntl.h>
#include <sys/wait.h>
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

#include "batch.h"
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
  bool ok = true;
};

std::vector<std::string> Names(int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%d.TXT", i);
    names.emplace_back(name);
  }
  return names;
}

// One run of ft /T over a link opened for it; its output goes nowhere.
void OneRun(const std::function<OpenedLink()>& open_link, const std::vector<std::string>& names,
            Measured& measured) {
  auto started = Clock::now();
  OpenedLink opened = open_link();
  if (opened.link == nullptr) {
    measured.ok = false;
    return;
  }
  TimedLink timed(*opened.link);
  handheld::Handheld far_end{timed, false, "bench"};
  handheld::Settings settings;
  std::vector<handheld::SendRequest> requests;
  for (const std::string& name : names) requests.push_back({name, {}, {}});
  int code = bench::WithoutOutput([&] { return handheld::SendFiles(far_end, settings, requests); });
  opened = {};
  measured.total += Clock::now() - started;
  measured.exchanges += timed.in_blocks;
  if (code != 0) measured.ok = false;
}

void EmptyStore(const std::string& store) {
  for (const auto& entry : fs::directory_iterator(store)) fs::remove_all(entry.path());
}

// The first file of a run, then every further one: one run of 20 files
// against one of 1, 20 runs of one file against one.
void Report(const char* link_name, const std::function<OpenedLink()>& open_link, const std::string& store,
            bool& all_ok) {
  auto measure = [&](int runs, int files_each) {
    Measured measured;
    EmptyStore(store);
    std::vector<std::string> all = Names(runs * files_each);
    for (int run = 0; run < runs; ++run) {
      std::vector<std::string> names(all.begin() + run * files_each, all.begin() + (run + 1) * files_each);
      OneRun(open_link, names, measured);
    }
    return measured;
  };
  Measured one = measure(1, 1);
  Measured batch = measure(1, kFiles);
  Measured runs = measure(kFiles, 1);
  if (!one.ok || !batch.ok || !runs.ok) {
    std::printf("%s: a run failed\n", link_name);
    all_ok = false;
    return;
  }
  auto line = [&](const char* what, const Measured& many) {
    double added = Ms(many.total - one.total) / (kFiles - 1);
    double exchange = Ms(many.exchanges - one.exchanges) / (kFiles - 1);
    double rest = added - exchange;
    std::printf("  %-22s %7.1f ms a further file: its exchange %6.1f ms, the rest %6.1f ms", what, added, exchange,
                rest);
    return rest;
  };
  std::printf("%s, %d files of %zu bytes (the first file alone: %.1f ms):\n", link_name, kFiles, kFileLength,
              Ms(one.total));
  double rest = line("one run of 20 files:", batch);
  bool met = rest <= kGoal_ms;
  std::printf(" (goal: at most %.0f ms, %s)\n", kGoal_ms, met ? "met" : "missed");
  line("20 runs of one file:", runs);
  std::printf("\n");
  if (!met) all_ok = false;
}

// The real ft, once: FT /T with names, over the board; its time.
double FtRun(const std::string& ft, const std::string& port, const std::string& folder,
             const std::vector<std::string>& names) {
  auto started = Clock::now();
  pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    if (chdir(folder.c_str()) != 0) _exit(127);
    setenv("FT_PORT", ("serial:" + port).c_str(), 1);
    setenv("QUORVEL_DRIVES", ("C=" + folder).c_str(), 1);
    unsetenv("FT_DIR");
    unsetenv("FT_DELAY_MS");
    std::vector<std::string> args = {"ft", "/T"};
    args.insert(args.end(), names.begin(), names.end());
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(ft.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return Ms(Clock::now() - started);
}

}  // namespace

int main() {
  fs::path base;
  const std::string root = bench::MemoryFolder("quorvel-batch-bench", base);
  if (root.empty()) return 1;
  const std::string pc = root + "/pc", store = root + "/store";
  fs::create_directories(pc);
  fs::create_directories(store);
  for (const std::string& name : Names(kFiles)) std::ofstream(pc + "/" + name) << std::string(kFileLength, 'x');
  if (chdir(pc.c_str()) != 0) return 1;
  platform::dos::SetCriticalErrorHook(platform::dos::FailEveryCriticalError);
  platform::dos::InitDrives("C=" + pc);
  std::printf("batch_bench: PC folder and store in %s\n\n", base.c_str());
  bool all_ok = true;

  {
    bench::BoardOverStore board(store);
    std::string error;
    if (!board.Start(error)) {
      std::fprintf(stderr, "batch_bench: %s\n", error.c_str());
      return 1;
    }
    auto open_board = [&] { return board.Open(); };
    Report("Over the simulated adapter board", open_board, store, all_ok);

    // The same with ft's own processes: each run also starts ft.
    std::string ft = (fs::read_symlink("/proc/self/exe").parent_path() / "ft").string();
    std::vector<std::string> all = Names(kFiles);
    EmptyStore(store);
    double one = FtRun(ft, board.DevicePath(), pc, {all[0]});
    EmptyStore(store);
    double batch = FtRun(ft, board.DevicePath(), pc, all);
    EmptyStore(store);
    double runs = 0;
    for (const std::string& name : all) {
      double took = FtRun(ft, board.DevicePath(), pc, {name});
      runs = took < 0 || runs < 0 ? -1 : runs + took;
    }
    if (one < 0 || batch < 0 || runs < 0) {
      std::printf("The real ft over the board: a run failed\n\n");
      all_ok = false;
    } else {
      std::printf("The real ft over the board, a process a run (the first file alone: %.1f ms):\n", one);
      std::printf("  %-22s %7.1f ms a further file\n", "ft /T with 20 files:", (batch - one) / (kFiles - 1));
      std::printf("  %-22s %7.1f ms a further file\n\n", "20 times ft /T:", (runs - one) / (kFiles - 1));
    }
  }

  {
    bench::PinsHandheld pins_handheld(store);
    auto open_pins = [&]() -> OpenedLink {
      auto link = std::make_shared<handheld::PinsLink>(pins_handheld.pc(), handheld::SystemClock(),
                                                       handheld::PcPins(std::chrono::seconds(5)));
      // Getting in step is the opening's, not the first file's exchange.
      if (!link->GetInStep().ok()) return {};
      return {link, link.get()};
    };
    Report("Over simulated pins (the handheld offers its ready every 100 ms)", open_pins, store, all_ok);
  }
  fs::remove_all(root);
  return all_ok ? 0 : 1;
}
