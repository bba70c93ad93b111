#pragma once
// A text made beforehand for a signal handler to write out, once: two
// buffers, the one on show and the one being made, so that a signal never
// finds a text half made. The run's last words (last_words.h) and the line
// of an exchange stopped in the middle (stop_line.h) are such texts.
//
//   Upcoming(ready) = text;   // made where no signal looks
//   Show(ready);              // from here a signal finds it
//   ...
//   if (const auto* text = TakeShown(ready)) WriteAllTo(fd, ...);  // in the handler

#include <atomic>
#include <cstddef>

namespace handheld {

template <typename Text>
struct ReadyText {
  Text texts[2];
  std::atomic<int> shown{-1};  // the buffer on show, -1 for none
  std::atomic<bool> said{false};
};

template <typename Text>
int UpcomingIndex(const ReadyText<Text>& ready) {
  return ready.shown.load() == 0 ? 1 : 0;
}

// The buffer that is not on show, to be made.
template <typename Text>
Text& Upcoming(ReadyText<Text>& ready) {
  return ready.texts[UpcomingIndex(ready)];
}

// Puts the upcoming buffer on show.
template <typename Text>
void Show(ReadyText<Text>& ready) {
  ready.shown.store(UpcomingIndex(ready));
}

// Nothing is on show: a signal says nothing.
template <typename Text>
void ShowNothing(ReadyText<Text>& ready) {
  ready.shown.store(-1);
}

// The text on show, the first time only (null: none, or said before); safe
// inside a signal handler.
template <typename Text>
const Text* TakeShown(ReadyText<Text>& ready) {
  int shown = ready.shown.load();
  if (shown < 0 || ready.said.exchange(true)) return nullptr;
  return &ready.texts[shown];
}

// Writes every byte it can to fd; safe inside a signal handler.
void WriteAllTo(int fd, const char* data, std::size_t size);

}  // namespace handheld
