// Listing a folder of 100,000 files through the DOS layer and the entry
// list, against `ls -U` on the same folder, in one run. Each figure is the
// best of several warm runs. The folder holds 90,000 valid 8.3 names and
// 10,000 long names that need aliases.
//
//   GatherEntries       one gathering of the files (*.*, attribute 2Fh) into
//                       a table of 500: the whole folder is read and mapped,
//                       500 entries are looked at (stat)
//   picker listing      what the file picker does for one directory: the
//                       files, then the subdirectories (two gatherings)
//   full search walk    FindFirst/FindNext over every matching name: the
//                       folder read once and every one of the 100,000 stat'ed
//
// The goal: GatherEntries within 2x of `ls -U`.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "entry_list.h"
#include "path_ops.h"
#include "dos.h"
#include "heap.h"

extern char** environ;

namespace {

constexpr int kFiles = 100000;
constexpr int kLongNameEvery = 10;
constexpr int kRuns = 7;

using Clock = std::chrono::steady_clock;

template <typename Work>
double BestMilliseconds(Work work) {
  double best = 1e30;
  for (int run = 0; run < kRuns; ++run) {
    auto start = Clock::now();
    work();
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (ms < best) best = ms;
  }
  return best;
}

bool MakeFolder(const std::string& folder) {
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

int ListLikeThePicker(const platform::String79& mask, std::uint8_t attribute) {
  picker::EntryCount = 0;
  int error = picker::GatherEntries(mask, attribute & ~0x10);
  if (error == 0) {
    error = picker::GatherEntries(
        picker::AddAllFilesPattern(picker::FullDirectory(picker::PathDirectory(mask))), attribute);
  }
  return error;
}

}  // namespace

int main() {
  char pattern[] = "/tmp/quorvel-listing-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return 1;
  const std::string folder = pattern;
  std::printf("creating %d files in %s ...\n", kFiles, folder.c_str());
  if (!MakeFolder(folder)) {
    std::fprintf(stderr, "could not create the files\n");
    std::filesystem::remove_all(folder);
    return 1;
  }

  platform::dos::InitDrives("C=" + folder);
  platform::SetHeapBudget(64 * 1024 * 1024);
  if (!picker::AllocateEntryTable(2000)) return 1;
  const platform::String79 mask = "C:\\*.*";
  int status = 0;

  bool ls_ok = true;
  double ls_ms = BestMilliseconds([&] { ls_ok = RunLs(folder) && ls_ok; });
  int gather_error = 0;
  double gather_ms = BestMilliseconds([&] {
    picker::EntryCount = 0;
    gather_error = picker::GatherEntries(mask, 0x2F);
  });
  int gathered = picker::EntryCount;
  double picker_ms = BestMilliseconds([&] { gather_error |= ListLikeThePicker(mask, 63); });
  long walked = 0;
  double walk_ms = BestMilliseconds([&] {
    platform::dos::SearchRecord record;
    walked = 0;
    for (int e = platform::dos::FindFirst(mask, 0x2F, record); e == 0; e = platform::dos::FindNext(record)) {
      ++walked;
    }
  });

  std::printf("ls -U                      %8.1f ms\n", ls_ms);
  std::printf("GatherEntries (%3d of %d) %8.1f ms  %.2fx ls -U\n", gathered, kFiles, gather_ms,
              gather_ms / ls_ms);
  std::printf("picker listing (2 gathers) %8.1f ms  %.2fx ls -U\n", picker_ms, picker_ms / ls_ms);
  std::printf("full search walk (%ld)  %8.1f ms  %.2fx ls -U\n", walked, walk_ms, walk_ms / ls_ms);
  if (!ls_ok || gather_error != 0 || gathered != picker::kEntryCeiling || walked < kFiles) {
    std::fprintf(stderr, "a listing failed (ls %s, error %d, %d gathered, %ld walked)\n",
                 ls_ok ? "ok" : "failed", gather_error, gathered, walked);
    status = 1;
  } else if (gather_ms > 2 * ls_ms) {
    std::printf("GatherEntries is more than 2x ls -U\n");
    status = 1;
  }
  picker::FreeEntryTable();
  std::filesystem::remove_all(folder);
  return status;
}
