/*
 * Runs a program on a pseudo-terminal and keeps an emulated screen of what it prints, so that a
 * test can press keys and wait for what appears. Output passes through PumpFor into both a growing
 * log and the emulator, and the emulator's answers go back to the program as input. Nothing is
 * read in the background: new output reaches the screen only during a wait or a Pump, and the
 * screen queries show the state of the last one. Waits poll in short slices against a steady-clock
 * deadline. Start must succeed before input or waits have any effect, and it succeeds at most once
 * per object.
 */
#include "terminal.h"

#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "state_home.h"
#include "virtual_terminal.h"

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

// Output is read in slices this long, so a wait notices its condition soon.
constexpr int kSliceMs = 20;
// After the program has ended, a descendant may still hold the terminal:
// the output counts as complete once it has paused this long.
constexpr int kDrainQuietMs = 200;

// Rounds down to whole milliseconds and stops at 0, so less than 1 ms left already counts as
// expired.
int RemainingMs(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

VTermKey ToVTermKey(Key key) {
  switch (key) {
    case Key::kEnter: return VTERM_KEY_ENTER;
    case Key::kEsc: return VTERM_KEY_ESCAPE;
    case Key::kTab: return VTERM_KEY_TAB;
    case Key::kBackspace: return VTERM_KEY_BACKSPACE;
    case Key::kUp: return VTERM_KEY_UP;
    case Key::kDown: return VTERM_KEY_DOWN;
    case Key::kLeft: return VTERM_KEY_LEFT;
    case Key::kRight: return VTERM_KEY_RIGHT;
    case Key::kInsert: return VTERM_KEY_INS;
    case Key::kDelete: return VTERM_KEY_DEL;
    case Key::kHome: return VTERM_KEY_HOME;
    case Key::kEnd: return VTERM_KEY_END;
    case Key::kPageUp: return VTERM_KEY_PAGEUP;
    case Key::kPageDown: return VTERM_KEY_PAGEDOWN;
    default: break;
  }
  // What is left is taken for a function key, numbered from kF1 as 1, so kF1 + 4 becomes F5. This
  // needs the function keys to be consecutive in Key; a key outside that run needs a case of its
  // own above.
  int n = static_cast<int>(key) - static_cast<int>(Key::kF1) + 1;
  return static_cast<VTermKey>(VTERM_KEY_FUNCTION(n));
}

std::string RightTrimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

// The build folder comes first, so that a program built there wins over an installed one of the
// same name.
std::string PathWithBuildDir() {
  const char* path = std::getenv("PATH");
  std::string out = BuildDir();
  out += ":";
  out += path != nullptr ? path : "/usr/bin:/bin";
  return out;
}

// COMSPEC's empty braces are an empty optional, which unsets the variable instead of setting it to
// an empty string.
std::vector<EnvSetting> ScenarioEnv(const std::string& drives, const std::string& store) {
  return {{"PATH", PathWithBuildDir()}, {"QUORVEL_DRIVES", drives}, {"FT_STORE", store}, {"COMSPEC", {}}};
}

// Gives the queries a screen to read before Start, which replaces it with one of the size asked
// for.
Terminal::Terminal() : vt_(std::make_unique<VirtualTerminal>(25, 80)) {}

Terminal::~Terminal() = default;

testing::AssertionResult Terminal::Start(const StartOptions& options) {
  if (started_) return testing::AssertionFailure() << "the terminal has a program already";
  vt_ = std::make_unique<VirtualTerminal>(options.rows, options.cols);
  ChildSpec spec;
  spec.program = options.program;
  spec.args = options.args;
  spec.working_directory = options.working_directory;
  spec.rows = options.rows;
  spec.cols = options.cols;
  // A C locale makes ncurses draw the box characters as blanks; LINES and
  // COLUMNS would override the pty size.
  spec.env = {{"TERM", "xterm-256color"}, {"LANG", "C.UTF-8"}, {"ESCDELAY", "25"},
              {"LINES", {}},            {"COLUMNS", {}},    {"LC_ALL", {}},
              {"LC_CTYPE", {}},         {"XDG_STATE_HOME", test_support::TestStateHome()}};
  // Settings are applied in order, so the scenario's own come last and win over the defaults
  // above, TERM for example.
  spec.env.insert(spec.env.end(), options.env.begin(), options.env.end());
  std::string error;
  if (!child_.Start(spec, error)) return testing::AssertionFailure() << error;
  started_ = true;
  return testing::AssertionSuccess();
}

// The result tells whether the pty is still open, not whether output came: a silent wait gives
// true. A chunk that comes with the end is still fed before false is returned. Replies go out at
// once, because a program may be waiting for the answer to a terminal query.
bool Terminal::PumpFor(int wait_ms) {
  std::string chunk;
  bool open = child_.Read(wait_ms, chunk);
  if (!chunk.empty()) {
    output_ += chunk;
    vt_->Feed(chunk);
    SendReplies();
  }
  return open;
}

void Terminal::Pump() {
  if (started_) PumpFor(0);
}

// The emulator and the pty must agree on the size; the redraw the program makes for the size
// signal is read by later pumps, onto the resized screen.
void Terminal::Resize(int rows, int cols) {
  vt_->Resize(rows, cols);
  child_.SetSize(rows, cols);
}

// Carries the emulator's answers to queries as well as the bytes it makes for keys and clicks.
// With no program, or after the end of the pty, they are dropped.
void Terminal::SendReplies() {
  std::string replies = vt_->TakeReplies();
  if (!replies.empty() && started_ && !child_.AtEnd()) child_.Write(replies);
}

void Terminal::Send(std::string_view bytes) {
  if (started_) child_.Write(std::string(bytes));
}

void Terminal::Type(std::string_view text) { Send(text); }

// Keys go through the emulator because their bytes depend on modes the program has set: Up is ESC
// [ A, or ESC O A with application cursor keys. Modifier is cast, so its values must be those of
// VTermModifier.
void Terminal::Press(Key key, Modifier mod, int count) {
  for (int i = 0; i < count; ++i) {
    vt_->Key(ToVTermKey(key), static_cast<VTermModifier>(mod));
  }
  SendReplies();
}

void Terminal::Ctrl(char letter) {
  // The low five bits of the upper-case letter are the control code: 'x' becomes 'X', 58h, and
  // gives 18h; '\' is 5Ch and gives 1Ch.
  char code = static_cast<char>((letter >= 'a' && letter <= 'z' ? letter - 'a' + 'A' : letter) & 0x1F);
  // The length is passed because the code has no terminator and may itself be 0, as for '@'.
  Send(std::string_view(&code, 1));
}

testing::AssertionResult Terminal::Click(int row, int col, MouseButton button) {
  // A click before the program has turned mouse reporting on would send it nothing, so the wait
  // comes first.
  testing::AssertionResult on = WaitFor([this] { return vt_->MouseMode() != 0; }, "mouse reporting on");
  if (!on) return on;
  vt_->Click(row, col, static_cast<int>(button), VTERM_MOD_NONE);
  SendReplies();
  return testing::AssertionSuccess();
}

testing::AssertionResult Terminal::WaitFor(std::string_view text, std::chrono::milliseconds timeout) {
  std::string wanted(text);
  return WaitFor([this, wanted] { return Contains(wanted); }, "\"" + wanted + "\" on the screen", timeout);
}

// Compares the whole row with its trailing blanks cut, so a wanted text that ends in a space never
// matches.
testing::AssertionResult Terminal::WaitForRow(int row, std::string_view text,
                                              std::chrono::milliseconds timeout) {
  std::string wanted(text);
  std::ostringstream what;
  what << "row " << row << " to read \"" << wanted << "\"";
  return WaitFor([this, row, wanted] { return ScreenText(row) == wanted; }, what.str(), timeout);
}

testing::AssertionResult Terminal::WaitFor(const std::function<bool()>& predicate, std::string_view what,
                                           std::chrono::milliseconds timeout) {
  if (!started_) return testing::AssertionFailure() << "no program started";
  Clock::time_point deadline = Clock::now() + timeout;
  while (true) {
    Pump();
    // Tested after a pump and before the checks for end and deadline, so text printed just before
    // the program ended, or already there with a zero timeout, still counts.
    if (predicate()) return testing::AssertionSuccess();
    if (child_.AtEnd()) {
      return testing::AssertionFailure() << "the program ended before " << what << "\n" << Dump();
    }
    int left = RemainingMs(deadline);
    if (left == 0) {
      return testing::AssertionFailure() << "timed out waiting for " << what << "\n" << Dump();
    }
    PumpFor(std::min(left, kSliceMs));
  }
}

// Each round needs a whole pause without output: with quiet at 100 ms, a chunk after 60 ms starts
// a new 100 ms. The deadline is looked at only when output broke a pause, so a round under way may
// run past it. The end of the pty counts as quiet.
testing::AssertionResult Terminal::WaitQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout) {
  if (!started_) return testing::AssertionFailure() << "no program started";
  Clock::time_point deadline = Clock::now() + timeout;
  while (true) {
    std::size_t before = output_.size();
    Clock::time_point quiet_until = Clock::now() + quiet;
    while (output_.size() == before && !child_.AtEnd() && RemainingMs(quiet_until) > 0) {
      PumpFor(std::min(RemainingMs(quiet_until), kSliceMs));
    }
    if (output_.size() == before) return testing::AssertionSuccess();
    if (RemainingMs(deadline) == 0) {
      return testing::AssertionFailure() << "the output never paused for " << quiet.count() << " ms\n" << Dump();
    }
  }
}

// Gives no value when nothing was started or the time ran out, and leaves the child running then.
// It keeps reading while it waits, since a program blocked on a full terminal buffer would never
// exit.
std::optional<int> Terminal::WaitExit(std::chrono::milliseconds timeout) {
  if (!started_) return std::nullopt;
  Clock::time_point deadline = Clock::now() + timeout;
  while (!child_.Reap()) {
    int left = RemainingMs(deadline);
    if (left == 0) return std::nullopt;
    if (child_.AtEnd()) {
      // Nothing more to read; the child is still on its way out.
      struct timespec pause{0, 5'000'000};
      // With no output to wait on, this 5 ms sleep keeps the loop from spinning between tries to
      // reap.
      nanosleep(&pause, nullptr);
    } else {
      PumpFor(std::min(left, kSliceMs));
    }
  }
  // Ended: read what it left in the terminal, until the end of the pty or a
  // pause (a descendant that holds the terminal must not keep us here).
  Clock::time_point quiet_until = Clock::now() + std::chrono::milliseconds(kDrainQuietMs);
  while (!child_.AtEnd() && RemainingMs(quiet_until) > 0) {
    std::size_t before = output_.size();
    PumpFor(std::min(RemainingMs(quiet_until), kSliceMs));
    // New output starts the pause again: a chunk at 150 ms moves the end of the drain from 200 to
    // 350 ms.
    if (output_.size() != before) quiet_until = Clock::now() + std::chrono::milliseconds(kDrainQuietMs);
  }
  return child_.ExitCode();
}

bool Terminal::Exited() const { return child_.Reaped(); }

std::string Terminal::ScreenText(int row) const { return RightTrimmed(Text(1, row, vt_->Cols(), row)); }

// Rows and columns count from 1 and both ends are included. Blanks are kept, and '\n' stands
// between rows but not after the last.
std::string Terminal::Text(int left, int top, int right, int bottom) const {
  std::string out;
  for (int row = top; row <= bottom; ++row) {
    if (row > top) out += '\n';
    for (int col = left; col <= right; ++col) out += vt_->CellAt(row, col).text;
  }
  return out;
}

ScreenCell Terminal::CellAt(int row, int col) const { return vt_->CellAt(row, col); }

// Searches row by row, so a text that wraps onto the next row is not found. Trailing blanks are
// kept here, unlike in ScreenText, so a text that ends in spaces can match.
bool Terminal::Contains(std::string_view text) const {
  for (int row = 1; row <= vt_->Rows(); ++row) {
    if (Text(1, row, vt_->Cols(), row).find(text) != std::string::npos) return true;
  }
  return false;
}

std::string Terminal::Dump() const {
  std::ostringstream out;
  for (int row = 1; row <= vt_->Rows(); ++row) {
    out << (row < 10 ? " " : "") << row << "|" << ScreenText(row) << "\n";
  }
  out << "cursor " << CursorRow() << "," << CursorCol() << (AltScreen() ? ", alternate screen" : "");
  return out.str();
}

int Terminal::CursorRow() const { return vt_->CursorRow(); }
int Terminal::CursorCol() const { return vt_->CursorCol(); }
bool Terminal::CursorVisible() const { return vt_->CursorVisible(); }
bool Terminal::AltScreen() const { return vt_->AltScreen(); }
int Terminal::MouseMode() const { return vt_->MouseMode(); }
int Terminal::Rows() const { return vt_->Rows(); }
int Terminal::Cols() const { return vt_->Cols(); }

// Scrolled-off lines come first, then the screen's rows. Empty lines are dropped only at the end,
// so blank lines between texts keep their place.
std::vector<std::string> Terminal::NormalScreenLines() const {
  std::vector<std::string> lines = vt_->Scrollback();
  for (int row = 1; row <= vt_->Rows(); ++row) lines.push_back(ScreenText(row));
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

}  // namespace e2e
