#include "console.h"

#include "headless_console.h"
#include "runtime_error.h"

namespace platform {

namespace {
Console* active = nullptr;
}  // namespace

Console& ActiveConsole() { return active != nullptr ? *active : Headless(); }
void SetActiveConsole(Console* console) {
  active = console;
  // A run-time error gives back whichever console is active when it strikes.
  SetRuntimeErrorHook([] { ActiveConsole().Restore(); });
}

InputEvent WaitEvent() { return ActiveConsole().WaitEvent(); }

std::uint16_t ReadKey() {
  for (;;) {
    InputEvent event = WaitEvent();
    if (event.kind == InputEvent::Kind::kKey) return event.key;
  }
}


}  // namespace platform
