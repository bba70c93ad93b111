#pragma once
// The console: where video memory is shown and keys and mouse presses come
// from. The real one renders on the terminal through ncursesw; the headless
// one keeps a queue of events for tests. Exactly one is active.

#include <cstdint>

namespace platform {

enum class MouseButton : std::uint8_t { kLeft = 1, kRight = 2 };

struct InputEvent {
  enum class Kind : std::uint8_t { kKey, kMouse };
  Kind kind = Kind::kKey;
  std::uint16_t key = 0;  // PC key code, for kKey
  MouseButton button = MouseButton::kLeft;
  int row = 0;     // 0-based cell of a mouse press
  int column = 0;
};

class Console {
 public:
  virtual ~Console() = default;
  // Copies what changed in video memory to the screen.
  virtual void Present() = 0;
  // Presents, then waits for the next event.
  virtual InputEvent WaitEvent() = 0;
  // An event if one is ready within timeout_ms (0: do not wait).
  virtual bool PollEvent(InputEvent& event, int timeout_ms) = 0;
  // The descriptor that becomes readable when input arrives, -1 when none
  // (a child runner polls it together with the child's pty).
  virtual int InputFd() const = 0;
  virtual bool HasMouse() const = 0;
  // True when the console has work that does not wait for a key (a new
  // size to take up, an ending signal): whoever waits on something else (a
  // child runner) calls Present soon, which does it.
  virtual bool Pending() const { return false; }
  // Gives the terminal back to the shell: normal screen, modes reset.
  virtual void Restore() = 0;
};

// The active console; a headless one until the program installs another.
Console& ActiveConsole();
void SetActiveConsole(Console* console);  // nullptr: back to the built-in headless one

// Shorthands over the active console.
InputEvent WaitEvent();
std::uint16_t ReadKey();  // waits for a key, skipping mouse events

}  // namespace platform
