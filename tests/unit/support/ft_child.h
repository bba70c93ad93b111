#pragma once
// The one way the tests run the real ft built beside them: in a folder of
// the test's, ft's own settings cleared and the test's environment put on
// top (a value, or nullopt to unset one), its input /dev/null, and its
// state folder the test's own (state_home.h) unless the test names one. Start gives
// the pid, for a test that ends ft itself or reads its outputs elsewhere;
// Run waits for it, killing one that outlives the limit, and gives what it
// wrote to each output, its exit code and how long it took.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "state_home.h"

namespace ft_child {

using Env = std::vector<std::pair<std::string, std::optional<std::string>>>;

struct Outcome {
  int exit_code = -1;  // 128 + the signal for a child killed by one
  std::string out;
  std::string err;
  std::chrono::milliseconds took{0};
  std::chrono::milliseconds first_err_after{-1};  // from the start to the first byte on the standard error
};

inline int ExitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

// The ft that Exec runs: the one built beside the tests, or in a test's
// child run as another user, the copy that user can reach
// (reachable_copy.h).
inline std::string& Program() {
  static std::string program = QUORVEL_BINARY_DIR "/ft";
  return program;
}

// In a child process, its outputs already in place: the environment, the
// folder (none: the current one), then ft itself. Never returns.
[[noreturn]] inline void Exec(const std::vector<std::string>& args, const std::string& folder, const Env& env) {
  for (const char* name :
       {"FT_PORT", "FT_DIR", "FT_TIMEOUT", "FT_OVERWRITE", "FT_STORE_LIMIT", "FT_DELAY_MS", "FT_TEXT", "FT_TEXT_TYPES",
        "XDG_DATA_HOME"}) {
    unsetenv(name);
  }
  setenv("XDG_STATE_HOME", test_support::TestStateHome().c_str(), 1);
  for (const auto& [name, value] : env) {
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
  std::string program = Program();
  std::vector<char*> argv = {program.data()};
  std::vector<std::string> owned = args;
  for (std::string& arg : owned) argv.push_back(arg.data());
  argv.push_back(nullptr);
  if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(126);
  execv(program.c_str(), argv.data());
  _exit(127);
}

// ft started with its input /dev/null and its outputs on out_fd and err_fd
// (-1: the test's own).
inline pid_t Start(const std::vector<std::string>& args, const std::string& folder, const Env& env, int out_fd = -1,
                   int err_fd = -1) {
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    if (out_fd >= 0) dup2(out_fd, 1);
    if (err_fd >= 0) dup2(err_fd, 2);
    Exec(args, folder, env);
  }
  return pid;
}

inline Outcome Run(const std::vector<std::string>& args, const std::string& folder, const Env& env,
                   std::chrono::seconds limit = std::chrono::seconds(40)) {
  Outcome outcome;
  auto started = std::chrono::steady_clock::now();
  int out_pipe[2], err_pipe[2];
  if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0) return outcome;
  pid_t pid = Start(args, folder, env, out_pipe[1], err_pipe[1]);
  close(out_pipe[1]);
  close(err_pipe[1]);
  auto deadline = started + limit;
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&outcome.out, &outcome.err};
  int open_pipes = 2;
  while (open_pipes > 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      kill(pid, SIGKILL);
      break;
    }
    if (poll(fds, 2, static_cast<int>(left.count())) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !fds[i].revents) continue;
      char buffer[4096];
      ssize_t count = read(fds[i].fd, buffer, sizeof buffer);
      if (count > 0) {
        if (i == 1 && outcome.err.empty()) {
          outcome.first_err_after =
              std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        }
        sinks[i]->append(buffer, static_cast<std::size_t>(count));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_pipes;
      }
    }
  }
  for (const pollfd& fd : fds) {
    if (fd.fd >= 0) close(fd.fd);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  outcome.exit_code = ExitCodeOf(status);
  outcome.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  return outcome;
}

}  // namespace ft_child
