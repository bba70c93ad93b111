#include "stop_line.h"

#include <unistd.h>

#include <atomic>

#include "last_words.h"

namespace handheld {

namespace {

// Two texts, the one armed and the one being made, so that a signal never
// finds a text half made.
std::string g_lines[2];
std::atomic<int> g_armed{-1};
std::atomic<bool> g_progress_open{false};
std::atomic<bool> g_said{false};

void WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n <= 0) return;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

}  // namespace

void SetStopLine(const std::string& text, bool progress_open) {
  if (text.empty()) {
    g_armed.store(-1);
    return;
  }
  int next = g_armed.load() == 0 ? 1 : 0;
  g_lines[next] = text + "\r\n";
  g_progress_open.store(progress_open);
  g_armed.store(next);
}

void SayStopLine() {
  int armed = g_armed.load();
  if (armed < 0 || g_said.exchange(true)) return;
  if (g_progress_open.load()) {
    WriteAll(STDOUT_FILENO, "\r\n", 2);
    // The run's last words, if any, come after it on a line of their own.
    MarkLineOpen(false);
  }
  WriteAll(STDERR_FILENO, g_lines[armed].data(), g_lines[armed].size());
}

}  // namespace handheld
