#include "terminal_console.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cp437.h"
#include "curses_keys.h"
#include "key_decoding.h"
#include "keys.h"
#include "terminal_colours.h"
#include "terminal_signals.h"
#include "utf8.h"
#include "video.h"

namespace platform {

namespace {

constexpr std::uint32_t kAllRows = (1u << kScreenRows) - 1;
constexpr mmask_t kMousePresses = BUTTON1_PRESSED | BUTTON3_PRESSED;
constexpr int kEscDelayMs = 25;
constexpr std::uint32_t kCtrlC = 0x03;
constexpr std::uint32_t kCtrlBackslash = 0x1C;

using Clock = std::chrono::steady_clock;

TerminalConsole* installed = nullptr;

void RestoreAtExit() {
  if (installed != nullptr) installed->Restore();
}

}  // namespace

bool TerminalConsole::Open() {
  if (open_) return true;
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) return false;
  // Only the character type: the program's own rules must not follow the locale.
  std::setlocale(LC_CTYPE, "");
  utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;

  // Our handlers first: the library then leaves these signals alone.
  CatchTerminalSignals();
  screen_ = newterm(nullptr, stdout, stdin);
  if (screen_ == nullptr) return false;
  set_term(screen_);
  raw();
  nonl();
  noecho();
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  set_escdelay(kEscDelayMs);
  // Draw every frame in full even while keys wait to be read.
  typeahead(-1);

  colours_ = 0;
  if (has_colors() && start_color() == OK && COLORS >= 8) colours_ = COLORS;

  mouseinterval(0);
  mmask_t granted = mousemask(kMousePresses, nullptr);
  has_mouse_ = has_mouse() && (granted & kMousePresses) != 0;
  if (!has_mouse_) mousemask(0, nullptr);

  BindExtendedKeys(CursesKeyCodeOf);
  TeachKeySequences(CursesSequenceCode, CursesDefineSequence);
  open_ = true;
  notice_shown_ = false;
  Video().damaged_rows = kAllRows;
  Video().cursor_moved = true;
  return true;
}

void TerminalConsole::Restore() {
  if (!open_) return;
  open_ = false;
  if (has_mouse_) mousemask(0, nullptr);
  endwin();
}

int TerminalConsole::InputFd() const { return open_ ? STDIN_FILENO : -1; }

bool TerminalConsole::TooSmall() const { return LINES < kScreenRows || COLS < kScreenColumns; }

void TerminalConsole::ShowSizeNotice() {
  erase();
  char size[96];
  std::snprintf(size, sizeof size, "Quorvel needs at least %dx%d; this terminal is %dx%d.", kScreenColumns,
                kScreenRows, COLS, LINES);
  mvaddstr(0, 0, size);
  mvaddstr(LINES > 2 ? 2 : 1, 0, "Make it larger, or press Ctrl-C to quit.");
  refresh();
  notice_shown_ = true;
}

void TerminalConsole::QuitFromNotice() {
  Restore();
  std::exit(kExitInterrupted);
}

bool TerminalConsole::Pending() const { return PendingEndingSignal() != 0 || ResizeNoted(); }

void TerminalConsole::ServiceSignals() {
  DrainSignalWake();
  if (int number = PendingEndingSignal(); number != 0) {
    Restore();
    EndBySignal(number);
  }
  if (!TakeResize() || !open_) return;
  winsize size {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resizeterm(size.ws_row, size.ws_col);
  }
  Resized();
}

void TerminalConsole::Present() {
  if (!open_) return;
  ServiceSignals();
  if (!open_) return;
  if (TooSmall()) {
    if (!notice_shown_) ShowSizeNotice();
    return;
  }
  VideoMemory& video = Video();
  if (notice_shown_) {
    notice_shown_ = false;
    erase();
    video.damaged_rows = kAllRows;
    video.cursor_moved = true;
  }
  if (video.damaged_rows == 0 && !video.cursor_moved) return;
  for (int row = 0; row < kScreenRows; ++row) {
    if ((video.damaged_rows & (1u << row)) != 0) DrawRow(row);
  }
  video.damaged_rows = 0;
  video.cursor_moved = false;
  int cursor_row = video.cursor_row < kScreenRows ? video.cursor_row : kScreenRows - 1;
  int cursor_column = video.cursor_column < kScreenColumns ? video.cursor_column : kScreenColumns - 1;
  move(cursor_row, cursor_column);
  refresh();
}

void TerminalConsole::DrawRow(int row) {
  for (int column = 0; column < kScreenColumns; ++column) {
    const Cell cell = Video().cells[row][column];
    const TerminalStyle style = StyleForAttribute(cell.attr, colours_);
    attr_t attrs = A_NORMAL;
    if (style.bold) attrs |= A_BOLD;
    if (style.reverse) attrs |= A_REVERSE;
    short pair = style.foreground >= 0 ? PairFor(style.foreground, style.background) : 0;
    if (utf8_) {
      wchar_t glyph[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.ch)), L'\0'};
      cchar_t wide;
      setcchar(&wide, glyph, attrs, pair, nullptr);
      mvadd_wch(row, column, &wide);
    } else {
      char letter = Cp437LineDrawing(cell.ch);
      chtype glyph = static_cast<unsigned char>(Cp437Ascii(cell.ch));
      if (letter != 0 && acs_map[static_cast<unsigned char>(letter)] != 0) glyph = NCURSES_ACS(letter);
      mvaddch(row, column, glyph | attrs | COLOR_PAIR(pair));
    }
  }
}

// Out of pairs (a terminal with few of them), the default colours serve.
// At most 255: a character-and-attribute cell has eight bits for the pair.
short TerminalConsole::PairFor(int foreground, int background) {
  short& pair = pairs_[(foreground & 15) + 16 * (background & 15)];
  if (pair == 0 && next_pair_ < COLOR_PAIRS && next_pair_ < 256) {
    if (init_pair(static_cast<short>(next_pair_), static_cast<short>(foreground),
                  static_cast<short>(background)) == OK) {
      pair = static_cast<short>(next_pair_++);
    }
  }
  return pair;
}

void TerminalConsole::Resized() {
  // The library has already taken the new size; everything is drawn anew.
  notice_shown_ = false;
  erase();
  clearok(curscr, TRUE);
  Video().damaged_rows = kAllRows;
  Video().cursor_moved = true;
  if (TooSmall()) {
    ShowSizeNotice();
    return;
  }
  Present();
}

bool TerminalConsole::ReadMouse(InputEvent& event) {
  MEVENT mouse;
  if (getmouse(&mouse) != OK) return false;
  if (mouse.y < 0 || mouse.y >= kScreenRows || mouse.x < 0 || mouse.x >= kScreenColumns) return false;
  if ((mouse.bstate & BUTTON1_PRESSED) != 0) {
    event.button = MouseButton::kLeft;
  } else if ((mouse.bstate & BUTTON3_PRESSED) != 0) {
    event.button = MouseButton::kRight;
  } else {
    return false;
  }
  event.kind = InputEvent::Kind::kMouse;
  event.row = mouse.y;
  event.column = mouse.x;
  return true;
}

bool TerminalConsole::NextEvent(InputEvent& event, int timeout_ms) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    ServiceSignals();
    if (!open_) return false;
    // What the library holds already comes first; only when it has nothing
    // do we wait, on the keyboard and on the signal notes together.
    timeout(0);
    wint_t ch = 0;
    int kind = get_wch(&ch);
    if (kind == ERR) {
      int wait_ms = -1;
      if (timeout_ms >= 0) {
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        wait_ms = static_cast<int>(left);
      }
      pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {SignalWakeFd(), POLLIN, 0}};
      poll(fds, SignalWakeFd() >= 0 ? 2 : 1, wait_ms);
      continue;
    }
    if (kind == KEY_CODE_YES && ch == KEY_RESIZE) {
      Resized();
      continue;
    }
    // While the notice is up the user cannot see what a key would do; only
    // the way out it names is taken.
    if (TooSmall()) {
      if (kind == OK && (ch == kCtrlC || ch == kCtrlBackslash)) QuitFromNotice();
      continue;
    }
    event = InputEvent{};
    if (kind == KEY_CODE_YES && ch == KEY_MOUSE) {
      if (ReadMouse(event)) return true;
      continue;
    }
    if (kind == OK && ch == 0x1B) {
      if (ReadEscape(event)) return true;
      continue;
    }
    bool known = kind == KEY_CODE_YES ? DecodeFunctionKey(static_cast<int>(ch), event.key)
                                      : DecodeCharacter(static_cast<std::uint32_t>(ch), event.key);
    if (known) return true;
  }
}

bool TerminalConsole::ReadEscape(InputEvent& event) {
  // The library has waited its escape delay after the ESC already: what
  // belongs to a sequence is there at once, and a lone ESC has nothing
  // after it. Later bytes of a long sequence get the same delay each.
  std::vector<std::uint8_t> bytes{0x1B};
  std::size_t last_start = 0;
  wint_t last = 0;
  DecodedKey decoded;
  for (;;) {
    decoded = DecodeKeyBytes(bytes, true);
    if (decoded.length > 0) break;
    timeout(bytes.size() == 1 ? 0 : kEscDelayMs);
    wint_t ch = 0;
    int kind = get_wch(&ch);
    if (kind == ERR) {
      decoded = DecodeKeyBytes(bytes, false);
      break;
    }
    if (kind == KEY_CODE_YES) {
      // A key the library knows begins here: it is the next key.
      ungetch(static_cast<int>(ch));
      decoded = DecodeKeyBytes(bytes, false);
      break;
    }
    last_start = bytes.size();
    last = ch;
    // The bytes of the character as the terminal sent them.
    Utf8Bytes utf8 = EncodeUtf8(static_cast<char32_t>(ch));
    bytes.insert(bytes.end(), utf8.bytes, utf8.bytes + utf8.length);
  }
  // A character that ended the sequence without belonging to it is the
  // next key.
  if (decoded.length <= last_start && last_start > 0) unget_wch(static_cast<wchar_t>(last));
  if (!decoded.known) return false;
  event.key = decoded.pc_key;
  return true;
}

bool TerminalConsole::PollEvent(InputEvent& event, int timeout_ms) {
  if (!open_) return false;
  return NextEvent(event, timeout_ms < 0 ? 0 : timeout_ms);
}

InputEvent TerminalConsole::WaitEvent() {
  InputEvent event;
  if (!open_) {
    // Given back already: nothing more comes from this terminal.
    event.key = key::kEsc;
    return event;
  }
  Present();
  NextEvent(event, -1);
  return event;
}

bool InstallTerminalConsole() {
  static TerminalConsole console;
  if (!console.Open()) return false;
  if (installed == nullptr) {
    installed = &console;
    std::atexit(RestoreAtExit);
  }
  SetActiveConsole(&console);
  return true;
}

}  // namespace platform
