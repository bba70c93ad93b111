/*
 * Forwards input and drawing calls to the installed console, or to the headless one while none is
 * set.
 */
#include "platform/console.h"

#include "platform/headless_console.h"

namespace platform {

namespace {
Console* active = nullptr;
}  // namespace

Console& ActiveConsole() { return active != nullptr ? *active : Headless(); }
// Stores the pointer without taking ownership, so the console must outlive its use.
void SetActiveConsole(Console* console) { active = console; }

InputEvent WaitEvent() { return ActiveConsole().WaitEvent(); }

std::uint16_t ReadKey() {
  for (;;) {
    InputEvent event = WaitEvent();
    if (event.kind == InputEvent::Kind::kKey) return event.key;
  }
}

void PresentScreen() { ActiveConsole().Present(); }

}  // namespace platform
