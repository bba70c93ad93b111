#include "last_words.h"

#include <unistd.h>

#include <atomic>

#include "ready_text.h"

namespace handheld {

namespace {

struct Words {
  std::string text;
  std::string if_put_in_place;  // empty: text, always
};

ReadyText<Words> g_words;
std::atomic<bool> g_put_in_place{false};
std::atomic<bool> g_line_open{false};

}  // namespace

void SetLastWords(const std::string& text, const std::string& if_put_in_place) {
  if (text.empty()) {
    ShowNothing(g_words);
    return;
  }
  Upcoming(g_words) = {text, if_put_in_place};
  // The words are for the file now in flight: nothing of it is in place yet.
  g_put_in_place.store(false);
  Show(g_words);
}

void MarkPutInPlace() { g_put_in_place.store(true); }

void MarkLineOpen(bool open) { g_line_open.store(open); }

void SayLastWords() {
  const Words* words = TakeShown(g_words);
  if (words == nullptr) return;
  if (g_line_open.load()) WriteAllTo(STDOUT_FILENO, "\r\n", 2);
  const std::string& text = g_put_in_place.load() && !words->if_put_in_place.empty() ? words->if_put_in_place : words->text;
  WriteAllTo(STDOUT_FILENO, text.data(), text.size());
}

}  // namespace handheld
