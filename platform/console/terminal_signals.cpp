#include "terminal_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <initializer_list>

namespace platform {

namespace {

volatile sig_atomic_t ending_signal = 0;
volatile sig_atomic_t resized = 0;
int wake_fds[2] = {-1, -1};

// Only async-signal-safe work: two flags and a write to a pipe.
void NoteSignal(int number) {
  int saved_errno = errno;
  if (number == SIGWINCH) {
    resized = 1;
  } else if (ending_signal == 0) {
    ending_signal = number;
  }
  if (wake_fds[1] >= 0) {
    char byte = 0;
    ssize_t ignored = write(wake_fds[1], &byte, 1);
    (void)ignored;
  }
  errno = saved_errno;
}

}  // namespace

void CatchTerminalSignals() {
  if (wake_fds[0] >= 0) return;
  if (pipe2(wake_fds, O_CLOEXEC | O_NONBLOCK) != 0) wake_fds[0] = wake_fds[1] = -1;
  struct sigaction action {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a blocking read or wait returns, and the note is seen.
  action.sa_flags = 0;
  for (int number : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGWINCH}) sigaction(number, &action, nullptr);
}

int SignalWakeFd() { return wake_fds[0]; }

int PendingEndingSignal() { return ending_signal; }

bool TakeResize() {
  if (resized == 0) return false;
  resized = 0;
  return true;
}

bool ResizeNoted() { return resized != 0; }

void DrainSignalWake() {
  if (wake_fds[0] < 0) return;
  char buffer[64];
  while (read(wake_fds[0], buffer, sizeof buffer) > 0) {
  }
}

void EndBySignal(int number) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(number, &action, nullptr);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, number);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  raise(number);
  // A signal whose default is not to end the program: end it all the same.
  std::_Exit(128 + number);
}

}  // namespace platform
