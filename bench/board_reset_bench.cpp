// board_reset_bench: 10 runs of `ft /T` in a row against the simulated
// adapter board with a boot of 1 s, each run's time from its start to the
// handheld (the board asked to wait for it), against the goal: after the
// first, which meets the board's boot, each within 0.3 s. Beside it the same
// runs with the port hanging up on each close, as it did before ft left the
// modem lines up: each opening boots the board. Run from the build folder,
// where ft is built beside it.

#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "board_simulator.h"
#include "store_handheld.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRuns = 10;
constexpr std::chrono::milliseconds kBoot{1000};
constexpr double kGoal_s = 0.3;

// The store's handheld, noting when the board first asks for it.
class TimedHandheld : public adapter_sim::StoreHandheld {
 public:
  using StoreHandheld::StoreHandheld;
  std::uint8_t Wait() override {
    reached_.store(Clock::now().time_since_epoch().count());
    return 0;
  }
  Clock::time_point reached() const { return Clock::time_point(Clock::duration(reached_.load())); }

 private:
  std::atomic<Clock::rep> reached_{0};
};

// One ft /T NAME in folder with the board as its port; false when it fails.
bool RunFt(const std::string& ft, const std::string& port, const std::string& folder) {
  pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    if (chdir(folder.c_str()) != 0) _exit(127);
    setenv("FT_PORT", ("serial:" + port).c_str(), 1);
    setenv("FT_OVERWRITE", "yes", 1);
    setenv("QUORVEL_DRIVES", ("C=" + folder).c_str(), 1);
    // Its records of broken-off transfers in the bench's own folder, never the user's.
    setenv("XDG_STATE_HOME", (folder + "/../state").c_str(), 1);
    unsetenv("FT_DIR");
    execl(ft.c_str(), "ft", "/T", "FILE.TXT", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Puts the hang-up on close back, as the port had it before ft ran: a
// program opens the port, sets HUPCL and closes it, once the board has seen
// ft's close.
void HangUpOnNextClose(const std::string& port, adapter_sim::BoardSimulator& board) {
  while (board.Hangups() < board.Openings()) usleep(1000);
  int fd = open(port.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  int openings = board.Openings();
  while (board.Openings() == openings) usleep(1000);
  termios settings{};
  if (tcgetattr(fd, &settings) == 0) {
    settings.c_cflag |= HUPCL;
    (void)tcsetattr(fd, TCSANOW, &settings);
  }
  close(fd);
  while (board.Hangups() < board.Openings()) usleep(1000);
}

// The runs of one series; the slowest after the first.
double Series(const char* title, bool hang_up, const std::string& ft, const std::string& folder,
              adapter_sim::BoardSimulator& board, TimedHandheld& handheld, bool& all_ok) {
  std::printf("%s\n", title);
  double worst_later = 0;
  int boots = board.Boots();
  for (int run = 1; run <= kRuns; ++run) {
    if (hang_up) HangUpOnNextClose(board.DevicePath(), board);
    Clock::time_point started = Clock::now();
    bool ok = RunFt(ft, board.DevicePath(), folder);
    double took = std::chrono::duration<double>(handheld.reached() - started).count();
    if (!ok || handheld.reached() < started) {
      std::printf("run %2d: ft failed\n", run);
      all_ok = false;
      continue;
    }
    if (run > 1 && took > worst_later) worst_later = took;
    std::printf("run %2d: %.3f s, %.2fx the goal of %.1f s\n", run, took, took / kGoal_s, kGoal_s);
  }
  std::printf("board boots: %d of %d runs; after the first, the slowest run: %.3f s, %.2fx the goal\n",
              board.Boots() - boots, kRuns, worst_later, worst_later / kGoal_s);
  return worst_later;
}

}  // namespace

int main() {
  std::string ft = (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "ft").string();
  std::string root = (std::filesystem::temp_directory_path() / "quorvel-board-bench-XXXXXX").string();
  if (mkdtemp(root.data()) == nullptr) return 1;
  std::filesystem::create_directories(root + "/store");
  std::filesystem::create_directories(root + "/pc");
  std::ofstream(root + "/pc/FILE.TXT") << std::string(4096, 'x');

  TimedHandheld handheld(root + "/store");
  adapter_sim::BoardFaults faults;
  faults.reset_time = kBoot;
  adapter_sim::BoardSimulator board(handheld, faults);
  std::string error;
  if (!board.Start(error)) {
    std::fprintf(stderr, "board_reset_bench: %s\n", error.c_str());
    return 1;
  }
  bool all_ok = true;
  std::printf("%d runs of ft /T each against the simulated board (boot %.1f s), time to reach the handheld\n",
              kRuns, kBoot.count() / 1000.0);
  double kept = Series("ft leaves the modem lines up on closing (the first run meets the boot):", false, ft,
                       root + "/pc", board, handheld, all_ok);
  double hung = Series("the port hanging up on each close (each opening boots the board):", true, ft, root + "/pc",
                       board, handheld, all_ok);
  if (kept > 0) std::printf("lines kept up: %.1fx faster than hanging up each time\n", hung / kept);
  std::filesystem::remove_all(root);
  return all_ok ? 0 : 1;
}
