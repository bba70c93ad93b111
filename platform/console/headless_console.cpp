/*
 * Serves input events first in, first out from a queue filled by the Push methods, with WaitEvent
 * built on PollEvent so both consume the same queue.
 */
#include "headless_console.h"

#include "keys.h"

namespace platform {

InputEvent HeadlessConsole::WaitEvent() {
  Present();
  InputEvent event;
  if (!PollEvent(event, 0)) {
    ++ran_dry_;
    event = InputEvent{};
    event.key = key::kEsc;
  }
  return event;
}

// Answers at once whatever the timeout; event is left untouched when the queue is empty.
bool HeadlessConsole::PollEvent(InputEvent& event, int /*timeout_ms*/) {
  if (queue_.empty()) return false;
  event = queue_.front();
  queue_.pop_front();
  return true;
}

void HeadlessConsole::PushKey(std::uint16_t key) {
  InputEvent event;
  event.key = key;
  queue_.push_back(event);
}

void HeadlessConsole::PushKeys(std::initializer_list<std::uint16_t> keys) {
  for (std::uint16_t k : keys) PushKey(k);
}

void HeadlessConsole::PushText(const char* text) {
  // Without the cast, a signed char byte 82h would widen to FF82h instead of 0082h.
  for (; *text != '\0'; ++text) PushKey(static_cast<unsigned char>(*text));
}

void HeadlessConsole::PushMouse(MouseButton button, int row, int column) {
  InputEvent event;
  event.kind = InputEvent::Kind::kMouse;
  event.button = button;
  event.row = row;
  event.column = column;
  queue_.push_back(event);
}

HeadlessConsole& Headless() {
  static HeadlessConsole console;
  return console;
}

}  // namespace platform
