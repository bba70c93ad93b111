#include "stop_line.h"

#include <unistd.h>

#include <atomic>

#include "last_words.h"
#include "ready_text.h"

namespace handheld {

namespace {

ReadyText<std::string> g_line;
std::atomic<bool> g_progress_open{false};

}  // namespace

void SetStopLine(const std::string& text, bool progress_open) {
  if (text.empty()) {
    ShowNothing(g_line);
    return;
  }
  Upcoming(g_line) = text + "\r\n";
  g_progress_open.store(progress_open);
  Show(g_line);
}

void SayStopLine() {
  const std::string* line = TakeShown(g_line);
  if (line == nullptr) return;
  if (g_progress_open.load()) {
    WriteAllTo(STDOUT_FILENO, "\r\n", 2);
    // The run's last words, if any, come after it on a line of their own.
    MarkLineOpen(false);
  }
  WriteAllTo(STDERR_FILENO, line->data(), line->size());
}

}  // namespace handheld
