#pragma once
// A console without a terminal: events come from a queue that a test fills,
// the screen is video memory itself. Waiting on an empty queue gives Esc (so
// a test that runs out of keys ends instead of hanging) and counts it.

#include <deque>

#include "console.h"

namespace platform {

class HeadlessConsole : public Console {
 public:
  void Present() override {}
  InputEvent WaitEvent() override;
  bool PollEvent(InputEvent& event, int timeout_ms) override;
  int InputFd() const override { return -1; }
  bool HasMouse() const override { return has_mouse_; }
  void Restore() override {}

  void PushKey(std::uint16_t key);
  void PushKeys(std::initializer_list<std::uint16_t> keys);
  // Each byte of text as a typed character.
  void PushText(const char* text);
  void PushMouse(MouseButton button, int row, int column);
  void SetHasMouse(bool on) { has_mouse_ = on; }

  int RanDry() const { return ran_dry_; }
  bool Empty() const { return queue_.empty(); }
  void Clear() { queue_.clear(); ran_dry_ = 0; }

 private:
  std::deque<InputEvent> queue_;
  bool has_mouse_ = false;
  int ran_dry_ = 0;
};

// The built-in headless console, active while no other is installed.
HeadlessConsole& Headless();

}  // namespace platform
