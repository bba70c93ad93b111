#pragma once
// One child program on a new pseudo-terminal: its own session with the pty as
// controlling terminal and as standard input, output and error, default
// signal handling, and no descriptor of ours but those three. The terminal
// is cooked the way a DOS program's keys expect it: Ctrl-C interrupts,
// Backspace (08h) erases, and Ctrl-S and Ctrl-Q are plain keys (no XON/XOFF
// flow control that could freeze a run).

#include <sys/types.h>

#include <string>
#include <vector>

#include "owned_fd.h"

namespace platform {

class PtyChild {
 public:
  PtyChild() = default;
  PtyChild(const PtyChild&) = delete;
  PtyChild& operator=(const PtyChild&) = delete;
  // Closes the master; a child still running is waited for.
  ~PtyChild();

  // Starts path with argv and env. Answers a DOS error: 0 started, 2 the
  // program does not exist, 5 it cannot be executed, 8 no pty or process.
  // The terminal is columns x rows cells.
  int Start(const std::string& path, const std::vector<std::string>& argv,
            const std::vector<std::string>& env, int columns, int rows);

  int MasterFd() const { return master_.fd(); }
  // Sends signal number to the child's process group (the child leads it,
  // and what it starts stays in it); nothing once the child is reaped.
  void SignalGroup(int number);
  void CloseMaster();

  // Reaps the child if it has ended (block: waits for it). True once reaped.
  bool Reap(bool block);
  bool Reaped() const { return pid_ < 0; }
  // The exit status, 128 + n for a child ended by signal n.
  int ExitCode() const { return exit_code_; }

 private:
  pid_t pid_ = -1;
  OwnedFd master_;
  int exit_code_ = 0;
};

}  // namespace platform
