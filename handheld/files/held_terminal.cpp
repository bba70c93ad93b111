#include "held_terminal.h"

#include <signal.h>

#include <atomic>

namespace handheld {

namespace {

// The modes are written before g_held_fd names the terminal, and the
// terminal is forgotten before they are changed again, so that the handler
// never reads half-written modes.
termios g_saved {};
volatile sig_atomic_t g_held_fd = -1;

}  // namespace

void HoldTerminal(int fd, const termios& saved) {
  g_held_fd = -1;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  g_saved = saved;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  g_held_fd = fd;
}

void ReleaseTerminal() {
  RestoreHeldTerminal();
  g_held_fd = -1;
}

void RestoreHeldTerminal() {
  int fd = g_held_fd;
  if (fd >= 0) tcsetattr(fd, TCSANOW, &g_saved);
}

}  // namespace handheld
