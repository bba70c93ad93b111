#pragma once
// A headless console that keeps a copy of video memory each time the kit
// waits for an event, so that a test can look at the screen in the middle of
// a pick or an edit, not only after it.

#include <vector>

#include "console.h"
#include "headless_console.h"
#include "video.h"

namespace testing_screen {

class SnapshotConsole : public platform::HeadlessConsole {
 public:
  platform::InputEvent WaitEvent() override {
    snapshots.push_back(platform::Video());
    return platform::HeadlessConsole::WaitEvent();
  }
  // Puts snapshot i back into video memory, so the screen helpers read it.
  void Show(std::size_t i) { platform::Video() = snapshots.at(i); }
  void Reset() {
    Clear();
    SetHasMouse(false);
    snapshots.clear();
  }

  std::vector<platform::VideoMemory> snapshots;
};

}  // namespace testing_screen
