// How much a windowed run costs over a bare pseudo-terminal reader: a child
// writes 20 MB, once through RunInWindow (drawn per byte into the transfer
// rectangle, the display refreshed at most once a frame) and once under a
// reader that discards what it reads, alternately; the median of the ratios
// is printed for 60-character lines and for printable random bytes without
// line ends.
//
// Usage: run_in_window_bench [rounds]

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "run_in_window.h"
#include "console.h"
#include "video.h"

namespace {

constexpr std::size_t kTotalBytes = 20'000'000;

using Clock = std::chrono::steady_clock;

// The child: 20 MB of the given kind on standard output.
int WriteOutput(const std::string& kind) {
  std::vector<char> block(1 << 20);
  if (kind == "lines") {
    for (std::size_t i = 0; i < block.size(); ++i) {
      std::size_t in_line = i % 61;
      block[i] = in_line == 60 ? '\n' : static_cast<char>('A' + (i / 61 + in_line) % 26);
    }
  } else {
    std::uint32_t state = 2463534242u;
    for (char& c : block) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      c = static_cast<char>(0x20 + state % 95);
    }
  }
  std::size_t left = kTotalBytes;
  while (left > 0) {
    std::size_t n = std::min(left, block.size());
    const char* p = block.data();
    std::size_t todo = n;
    while (todo > 0) {
      ssize_t written = write(STDOUT_FILENO, p, todo);
      if (written <= 0) return 1;
      p += written;
      todo -= static_cast<std::size_t>(written);
    }
    left -= n;
  }
  return 0;
}

class CountingConsole : public platform::Console {
 public:
  void Present() override { ++presents; }
  platform::InputEvent WaitEvent() override { return {}; }
  bool PollEvent(platform::InputEvent&, int) override { return false; }
  int InputFd() const override { return -1; }
  bool HasMouse() const override { return false; }
  void Restore() override {}
  long presents = 0;
};

std::string SelfPath() {
  char buffer[4096];
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return {};
  return std::string(buffer, static_cast<std::size_t>(length));
}

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The same child on a pty whose output is read and thrown away.
double BareReader(const std::string& self, const std::string& kind, std::size_t& bytes) {
  auto start = Clock::now();
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) {
    execl(self.c_str(), self.c_str(), "--write", kind.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  static char buffer[1 << 16];
  bytes = 0;
  for (;;) {
    ssize_t got = read(master, buffer, sizeof buffer);
    if (got > 0) {
      bytes += static_cast<std::size_t>(got);
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    break;
  }
  close(master);
  int status = 0;
  waitpid(pid, &status, 0);
  return Seconds(start);
}

double Windowed(const std::string& self, const std::string& kind, CountingConsole& console, long& presents) {
  platform::SetCursor(20, 1);
  long before = console.presents;
  auto start = Clock::now();
  std::int16_t result = exec::RunInWindow(self + " --write " + kind, false, 2, 21, 79, 24, 0x07);
  double seconds = Seconds(start);
  presents = console.presents - before;
  if (result != 0) std::fprintf(stderr, "RunInWindow answered %d\n", result);
  return seconds;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--write") == 0) return WriteOutput(argv[2]);
  int rounds = argc > 1 ? std::atoi(argv[1]) : 7;
  if (rounds < 1) rounds = 1;

  std::string self = SelfPath();
  CountingConsole console;
  platform::SetActiveConsole(&console);

  struct Input {
    const char* kind;
    const char* name;
    double target;
  } inputs[] = {{"lines", "60-character lines", 1.3}, {"random", "printable random bytes", 1.5}};
  bool all_met = true;
  for (const Input& input : inputs) {
    std::vector<double> ratios, windowed_times, bare_times;
    double frames_per_second = 0;
    std::size_t bytes = 0;
    for (int round = 0; round < rounds; ++round) {
      long presents = 0;
      // Alternate which one goes first, so neither always gets a warm cache.
      double windowed, bare;
      if (round % 2 == 0) {
        windowed = Windowed(self, input.kind, console, presents);
        bare = BareReader(self, input.kind, bytes);
      } else {
        bare = BareReader(self, input.kind, bytes);
        windowed = Windowed(self, input.kind, console, presents);
      }
      ratios.push_back(windowed / bare);
      windowed_times.push_back(windowed);
      bare_times.push_back(bare);
      // The run ends with one refresh of its own.
      frames_per_second = std::max(frames_per_second, (presents - 1) / windowed);
    }
    double ratio = Median(ratios);
    bool met = ratio <= input.target;
    all_met = all_met && met;
    std::printf("%-24s windowed %.3f s, bare pty %.3f s (%zu bytes read), median ratio %.2fx (target %.1fx) %s; "
                "at most %.0f refreshes a second while output flowed\n",
                input.name, Median(windowed_times), Median(bare_times), bytes, ratio, input.target,
                met ? "met" : "MISSED", frames_per_second);
  }
  platform::SetActiveConsole(nullptr);
  return all_met ? 0 : 1;
}
