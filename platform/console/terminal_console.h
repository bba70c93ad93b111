#pragma once
// The console on the real terminal, through ncursesw: video memory drawn at
// the terminal's top-left on the alternate screen, keys decoded into PC key
// codes, left and right mouse presses where the terminal reports them.

#include <cstdint>

#include "console.h"

struct screen;  // the library's SCREEN

namespace platform {

class TerminalConsole : public Console {
 public:
  TerminalConsole() = default;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;
  ~TerminalConsole() override { Restore(); }

  // Takes over the terminal on standard input and output (raw mode, the
  // alternate screen, mouse reporting). False, with the terminal untouched,
  // when they are not a terminal or its type is unknown (terminal_check.h
  // tells why).
  bool Open();

  void Present() override;
  InputEvent WaitEvent() override;
  bool PollEvent(InputEvent& event, int timeout_ms) override;
  int InputFd() const override;
  bool HasMouse() const override { return has_mouse_; }
  bool Pending() const override;
  // Mouse reporting off and the normal screen back; once only, and for good.
  void Restore() override;

 private:
  // timeout_ms < 0: wait as long as it takes.
  bool NextEvent(InputEvent& event, int timeout_ms);
  // After ESC: the rest of an escape sequence the library did not know is
  // read and ignored (false); a lone ESC is Esc.
  bool ReadEscape(InputEvent& event);
  bool ReadMouse(InputEvent& event);
  // The notes of the signal handlers: an ending signal gives the terminal
  // back and ends the program, a new size is taken up.
  void ServiceSignals();
  void Resized();
  bool TooSmall() const;
  void ShowSizeNotice();
  // Ctrl-C or Ctrl-\ while the notice is up: the program ends.
  [[noreturn]] void QuitFromNotice();
  void DrawRow(int row);
  short PairFor(int foreground, int background);

  screen* screen_ = nullptr;
  bool open_ = false;
  bool utf8_ = false;
  int colours_ = 0;
  bool has_mouse_ = false;
  bool notice_shown_ = false;
  // Colour pairs are set up as they are first needed: index foreground +
  // 16 * background, 0 for not yet.
  short pairs_[256] = {};
  int next_pair_ = 1;
};

// Opens the terminal console and makes it the active one; the terminal is
// given back at exit and on SIGTERM, SIGHUP, SIGINT and SIGQUIT (which then
// end the program as they would have). False when there is no usable
// terminal: the headless console stays active.
bool InstallTerminalConsole();

// The exit code when the user ends the program from the size notice.
inline constexpr int kExitInterrupted = 130;

}  // namespace platform
