#pragma once
// Runs a piece of a test in a child process that is not the superuser: CI
// runs as root, which reads and writes every folder whatever its mode, so
// an unreadable or unwritable folder can only be seen by a process that has
// given root up (here: switched to the user nobody).

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace unprivileged {

// The exit code of a child that could not give root up.
constexpr int kCannotDrop = 77;

// body's answer (0-255) from the child; kCannotDrop when the process is root
// and there is no user nobody to switch to; 128 + n when a signal n ended it.
inline int Run(const std::function<int()>& body) {
  pid_t pid = fork();
  if (pid == 0) {
    if (geteuid() == 0) {
      const struct passwd* nobody = getpwnam("nobody");
      if (nobody == nullptr || setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 ||
          setuid(nobody->pw_uid) != 0 || geteuid() == 0) {
        _exit(kCannotDrop);
      }
    }
    _exit(body() & 0xFF);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace unprivileged
