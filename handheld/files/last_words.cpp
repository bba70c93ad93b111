#include "last_words.h"

#include <unistd.h>

#include <atomic>

namespace handheld {

namespace {

struct Words {
  std::string text;
  std::string if_put_in_place;  // empty: text, always
};

// Two texts, the one on show and the one being made, so that a signal
// never finds a text half made.
Words g_texts[2];
std::atomic<int> g_shown{-1};
std::atomic<bool> g_put_in_place{false};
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

void SetLastWords(const std::string& text, const std::string& if_put_in_place) {
  int next = g_shown.load() == 0 ? 1 : 0;
  if (text.empty()) {
    g_shown.store(-1);
    return;
  }
  g_texts[next] = {text, if_put_in_place};
  // The words are for the file now in flight: nothing of it is in place yet.
  g_put_in_place.store(false);
  g_shown.store(next);
}

void MarkPutInPlace() { g_put_in_place.store(true); }

void MarkLineOpen(bool open) { g_line_open.store(open); }

void SayLastWords() {
  int shown = g_shown.load();
  if (shown < 0 || g_said.exchange(true)) return;
  if (g_line_open.load()) WriteAll("\r\n", 2);
  const Words& words = g_texts[shown];
  const std::string& text = g_put_in_place.load() && !words.if_put_in_place.empty() ? words.if_put_in_place : words.text;
  WriteAll(text.data(), text.size());
}

}  // namespace handheld
