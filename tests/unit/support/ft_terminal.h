#pragma once
// ft on a terminal of its own (a pseudo-terminal), its questions answered
// key by key as a user would type them: for the tests of the overwrite
// question.

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "ft_child.h"

namespace ft_child {

struct Asked {
  std::string seen;  // all that ft wrote on its terminal
  int questions = 0;
  int exit_code = -1;
};

// Runs ft in folder on a terminal, each question that ends in question_end
// answered with the next of keys ('n' once they are used up); gives up
// after 20 seconds.
inline Asked OnTerminal(const std::vector<std::string>& args, const std::string& folder, const Env& env,
                        const std::string& keys, const std::string& question_end) {
  Asked asked;
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid < 0) return asked;
  if (pid == 0) Exec(args, folder, env);
  std::size_t looked = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd ready{master, POLLIN, 0};
    if (poll(&ready, 1, 100) <= 0) continue;
    char buffer[512];
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;  // EIO once ft has ended
    asked.seen.append(buffer, static_cast<std::size_t>(n));
    std::size_t at;
    while ((at = asked.seen.find(question_end, looked)) != std::string::npos) {
      looked = at + question_end.size();
      char key = asked.questions < static_cast<int>(keys.size()) ? keys[asked.questions] : 'n';
      ++asked.questions;
      if (write(master, &key, 1) != 1) break;
    }
  }
  close(master);
  kill(pid, SIGKILL);  // one still running after the deadline
  int status = 0;
  waitpid(pid, &status, 0);
  asked.exit_code = ExitCodeOf(status);
  return asked;
}

}  // namespace ft_child
