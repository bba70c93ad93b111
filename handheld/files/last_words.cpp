#include "last_words.h"

#include <unistd.h>

#include <atomic>

namespace handheld {

namespace {

// Two texts, the one on show and the one being made, so that a signal
// never finds a text half made.
std::string g_texts[2];
std::atomic<int> g_shown{-1};
std::atomic<bool> g_line_open{false};
std::atomic<bool> g_said{false};

void WriteAll(const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = write(STDOUT_FILENO, data, size);
    if (n <= 0) return;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

}  // namespace

void SetLastWords(const std::string& text) {
  int next = g_shown.load() == 0 ? 1 : 0;
  if (text.empty()) {
    g_shown.store(-1);
    return;
  }
  g_texts[next] = text;
  g_shown.store(next);
}

void MarkLineOpen(bool open) { g_line_open.store(open); }

void SayLastWords() {
  int shown = g_shown.load();
  if (shown < 0 || g_said.exchange(true)) return;
  if (g_line_open.load()) WriteAll("\r\n", 2);
  WriteAll(g_texts[shown].data(), g_texts[shown].size());
}

}  // namespace handheld
