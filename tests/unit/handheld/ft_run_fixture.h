#pragma once
// The simulated handheld, run as the built ft on temporary folders: the PC
// drive C: over one folder, the store in another. The fixture that the
// handheld's test files of each theme share, and what they look at.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ft_child.h"
#include "host_files.h"
#include "temp_folder.h"

namespace ft_run_test {

namespace fs = std::filesystem;

struct FtRun {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// The names in a folder, to show that nothing else (no temporary file) is there.
inline std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

inline fs::perms Mode(const fs::path& path) { return fs::status(path).permissions(); }

inline std::time_t ModifiedAt(const fs::path& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? info.st_mtime : -1;
}

inline void SetModified(const fs::path& path, std::time_t when) {
  const struct timespec times[2] = {{when, 0}, {when, 0}};
  utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// A pid that no process has: a child that has ended and been reaped.
inline pid_t EndedPid() {
  pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

inline std::vector<std::string> SplitCrLf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  std::size_t end;
  while ((end = text.find("\r\n", start)) != std::string::npos) {
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

class HandheldTest : public testing::Test {
 protected:
  void SetUp() override {
    pc_ = root_ / "pc";
    work_ = pc_ / "work";
    store_ = root_ / "store";
    fs::create_directories(work_);
    fs::create_directories(store_);
    ASSERT_TRUE(fs::exists(ft_)) << ft_ << " is not built";
  }

  using Env = std::vector<std::pair<std::string, std::string>>;

  // Starts ft with args in the PC's work folder, C: being the pc folder,
  // with no terminal (the standard input is /dev/null) and the ft settings
  // of env only; its output goes to files beside the folders.
  pid_t Start(const std::vector<std::string>& args, const fs::path& store = {}, const char* delay_ms = nullptr,
              const Env& env = {}) {
    ft_child::Env full = {{"QUORVEL_DRIVES", "C=" + pc_.string()},
                          {"FT_STORE", (store.empty() ? store_ : store).string()}};
    for (const auto& [name, value] : env) full.emplace_back(name, value);
    if (delay_ms != nullptr) full.emplace_back("FT_DELAY_MS", delay_ms);
    int out = open((root_ / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    int err = open((root_ / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    pid_t pid = ft_child::Start(args, work_.string(), full, out, err);
    close(out);
    close(err);
    if (pid > 0) running_.push_back(pid);
    return pid;
  }
  // An ft that a failed test left running (a server) is ended with it.
  void TearDown() override {
    for (pid_t pid : running_) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
  void Reaped(pid_t pid) { std::erase(running_, pid); }

  FtRun Finish(pid_t pid) {
    FtRun run;
    int status = 0;
    waitpid(pid, &status, 0);
    Reaped(pid);
    run.exit_code = ft_child::ExitCodeOf(status);
    run.out = ReadAll(root_ / "stdout");
    run.err = ReadAll(root_ / "stderr");
    return run;
  }

  // Finish for an ft that might never end: one still running after 5 s is
  // killed, and ended says whether it ended by itself.
  FtRun FinishWithin5s(pid_t pid, bool& ended) {
    int status = 0;
    ended = false;
    for (int i = 0; i < 500 && !ended; ++i) {
      ended = waitpid(pid, &status, WNOHANG) == pid;
      if (!ended) usleep(10000);
    }
    if (!ended) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
    Reaped(pid);
    FtRun run;
    run.exit_code = ft_child::ExitCodeOf(status);
    run.out = ReadAll(root_ / "stdout");
    run.err = ReadAll(root_ / "stderr");
    return run;
  }

  FtRun Run(const std::vector<std::string>& args, const fs::path& store = {}) { return Finish(Start(args, store)); }
  FtRun Run(const std::vector<std::string>& args, const Env& env) { return Finish(Start(args, {}, nullptr, env)); }

  const std::string ft_ = QUORVEL_BINARY_DIR "/ft";
  test_support::TempFolder folder_;
  fs::path root_ = folder_.Root();
  fs::path pc_, work_, store_;
  std::vector<pid_t> running_;  // started and not yet reaped
};

}  // namespace ft_run_test
