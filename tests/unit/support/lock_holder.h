#pragma once
// Another process that holds the lock a port's device takes (a flock) on a
// file of the test's, until the object goes: what a second ft on the port,
// or any other program that locks it, looks like to ft.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace test_support {

class LockHolder {
 public:
  // name: the holder's program name as /proc/PID/comm shows it (at most 15
  // bytes; empty: the test's own).
  explicit LockHolder(const std::string& path, const std::string& name = "") {
    int ready[2], hold[2];
    if (pipe2(ready, O_CLOEXEC) != 0) return;
    if (pipe2(hold, O_CLOEXEC) != 0) {
      close(ready[0]);
      close(ready[1]);
      return;
    }
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(hold[1]);
      if (!name.empty()) prctl(PR_SET_NAME, name.c_str(), 0, 0, 0);
      int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
      char answer = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
      (void)!write(ready[1], &answer, 1);
      // Until the test lets go, or ends in any way.
      char ignored;
      while (read(hold[0], &ignored, 1) > 0) {
      }
      _exit(0);
    }
    close(ready[1]);
    close(hold[0]);
    hold_ = hold[1];
    char answer = 'n';
    held_ = pid_ > 0 && read(ready[0], &answer, 1) == 1 && answer == 'y';
    close(ready[0]);
  }
  ~LockHolder() {
    if (hold_ >= 0) close(hold_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  bool held() const { return held_; }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int hold_ = -1;  // the holder lets go when this closes
  bool held_ = false;
};

}  // namespace test_support
