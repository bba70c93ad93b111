// The file picker opened on a folder of 200,000 files, against `ls -U` of the
// same folder, in one run. What is timed is the whole of PickFile, from the
// mask to the filled and shown table (the headless console answers the pick
// with Esc at once), as the transmit workflow runs it for every pick. The
// folder holds 180,000 valid 8.3 names, 20,000 long names that need aliases
// and a few subdirectories.
//
//   first pick        the first PickFile on the folder
//   further picks     the median of the picks after it
//   plain mask        the same with the folder named without a pattern
//   full search walk  FindFirst/FindNext over every name (for the other
//                     callers of the DOS search): every name stat'ed
//
// The figures are medians of several runs, `ls -U` too. The goal: every pick
// within 2x of `ls -U`.

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "dos.h"
#include "entry_list.h"
#include "file_picker.h"
#include "heap.h"

extern char** environ;

namespace {

constexpr int kFiles = 200000;
constexpr int kLongNameEvery = 10;
constexpr int kFolders = 20;
constexpr int kRuns = 7;

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

template <typename Work>
std::vector<double> Times(int runs, Work work) {
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    auto start = Clock::now();
    work();
    times.push_back(Milliseconds(Clock::now() - start));
  }
  return times;
}

bool MakeFolder(const std::string& folder) {
  if (mkdir(folder.c_str(), 0755) != 0) return false;
  for (int i = 0; i < kFiles; ++i) {
    char name[64];
    if (i % kLongNameEvery == 0) {
      std::snprintf(name, sizeof name, "Long report %06d.text", i);
    } else {
      std::snprintf(name, sizeof name, "f%07d.dat", i);
    }
    int fd = open((folder + "/" + name).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    close(fd);
  }
  for (int i = 0; i < kFolders; ++i) {
    if (mkdir((folder + "/sub" + std::to_string(i)).c_str(), 0755) != 0) return false;
  }
  return true;
}

bool RunLs(const std::string& folder) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  char ls[] = "ls";
  char unsorted[] = "-U";
  std::string path = folder;
  char* argv[] = {ls, unsorted, path.data(), nullptr};
  pid_t pid = 0;
  bool ok = posix_spawnp(&pid, "ls", &actions, nullptr, argv, environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  return ok && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// One pick as the transmit workflow makes it; false when it did not list.
bool Pick(const char* mask) {
  platform::String79 chosen;
  std::uint16_t item = 0;
  const platform::ColourSet colours{0x07, 0x07, 0x0F, 0x70, 0x0F, 0x78};
  return picker::PickFile(platform::String79(mask), 63, 1, 1, 25, 1, colours, chosen, item) ==
         picker::kPickedOrLeft;
}

}  // namespace

int main() {
  char pattern[] = "/tmp/quorvel-listing-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  const std::string root = pattern;
  const std::string folder = root + "/big";
  std::printf("creating %d files in %s ...\n", kFiles, folder.c_str());
  if (!MakeFolder(folder)) {
    std::fprintf(stderr, "could not create the files\n");
    std::filesystem::remove_all(root);
    return 1;
  }
  platform::dos::InitDrives("C=" + root);

  bool ok = true;
  std::vector<double> ls = Times(kRuns, [&] { ok = RunLs(folder) && ok; });
  double first = Times(1, [&] { ok = Pick("C:\\BIG\\*.*") && ok; })[0];
  std::vector<double> further = Times(kRuns, [&] { ok = Pick("C:\\BIG\\*.*") && ok; });
  std::vector<double> plain = Times(kRuns, [&] { ok = Pick("C:\\BIG") && ok; });
  long walked = 0;
  std::vector<double> walk = Times(3, [&] {
    platform::dos::SearchRecord record;
    walked = 0;
    for (int e = platform::dos::FindFirst("C:\\BIG\\*.*", 0x2F, record); e == 0;
         e = platform::dos::FindNext(record)) {
      ++walked;
    }
  });

  const double ls_ms = Median(ls);
  const double further_ms = Median(further);
  const double plain_ms = Median(plain);
  std::printf("ls -U                        %8.1f ms\n", ls_ms);
  std::printf("first pick (C:\\BIG\\*.*)      %8.1f ms  %.2fx ls -U\n", first, first / ls_ms);
  std::printf("further picks (median)       %8.1f ms  %.2fx ls -U\n", further_ms, further_ms / ls_ms);
  std::printf("plain mask (C:\\BIG)          %8.1f ms  %.2fx ls -U\n", plain_ms, plain_ms / ls_ms);
  std::printf("full search walk (%ld)   %8.1f ms  %.2fx ls -U\n", walked, Median(walk),
              Median(walk) / ls_ms);
  int status = 0;
  if (!ok || walked < kFiles) {
    std::fprintf(stderr, "a listing failed (%ld walked)\n", walked);
    status = 1;
  } else {
    const double worst = std::max({first, further_ms, plain_ms});
    std::printf("goal (every pick within 2x ls -U): %s\n", worst <= 2 * ls_ms ? "met" : "missed");
  }
  std::filesystem::remove_all(root);
  return status;
}
