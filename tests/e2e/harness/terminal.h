#pragma once
// The end-to-end harness: a program (by default the real quorvel) on a
// pseudo-terminal, its output turned back into cells by a real terminal
// emulator, keys and mouse clicks sent as a terminal sends them.
//
//   e2e::Terminal term;
//   ASSERT_TRUE(term.Start({.env = {{"FT_STORE", store}}, .working_directory = dir}));
//   ASSERT_TRUE(term.WaitFor("Quorvel v1.1"));
//   term.Press(e2e::Key::kEsc);
//   EXPECT_EQ(term.WaitExit(), 0);
//
// Rows and columns are 1-based, as the program counts them. Nothing here
// sleeps for a fixed time: every wait pumps the program's output until the
// condition holds, the program has ended, or the timeout passes.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "pty_child.h"
#include "screen_cell.h"

namespace e2e {

class VirtualTerminal;

constexpr std::chrono::milliseconds kDefaultTimeout{5000};

// The real program, built beside the tests.
inline std::string QuorvelPath() { return QUORVEL_BINARY_DIR "/quorvel"; }
// The build folder, where quorvel, the command interpreter and ft live: put
// it first on PATH so that the simulated handheld is found.
inline std::string BuildDir() { return QUORVEL_BINARY_DIR; }

struct StartOptions {
  std::string program = QuorvelPath();
  std::vector<std::string> args;  // after argv[0]
  // Applied after the fixed settings (TERM=xterm-256color, LANG=C.UTF-8,
  // ESCDELAY=25; LINES, COLUMNS, LC_ALL and LC_CTYPE unset), in order; a
  // setting without a value unsets the variable, e.g. {"COMSPEC", {}}.
  std::vector<EnvSetting> env;
  std::string working_directory;  // empty: the test's own
  int rows = 25;
  int cols = 80;
};

// PATH with the build folder in front of this process's PATH.
std::string PathWithBuildDir();

// The environment of a quorvel scenario: PATH with the build folder first
// (so that ft is found), the drive table (QUORVEL_DRIVES, e.g. "C=/tmp/x"),
// the handheld's store (FT_STORE), and COMSPEC unset, so that the command
// interpreter built beside quorvel runs the commands.
std::vector<EnvSetting> ScenarioEnv(const std::string& drives, const std::string& store);

enum class Key {
  kEnter, kEsc, kTab, kBackspace,
  kUp, kDown, kLeft, kRight,
  kInsert, kDelete, kHome, kEnd, kPageUp, kPageDown,
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10,
};

enum class Modifier { kNone = 0, kShift = 1, kAlt = 2, kCtrl = 4 };

enum class MouseButton { kLeft = 1, kMiddle = 2, kRight = 3 };

class Terminal {
 public:
  Terminal();
  ~Terminal();  // ends the program if it still runs
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Starts the program on a new terminal of options.rows x options.cols.
  testing::AssertionResult Start(const StartOptions& options = {});

  // --- Input -------------------------------------------------------------
  // Bytes exactly as given.
  void Send(std::string_view bytes);
  // Characters as typed (the bytes of text, UTF-8).
  void Type(std::string_view text);
  // A special key, encoded the way the terminal does in the program's
  // current modes (Up is ESC [ A, or ESC O A in cursor-key mode).
  void Press(Key key, Modifier mod = Modifier::kNone, int count = 1);
  // Ctrl and a letter or one of @ [ \ ] ^ _ : its control code, as a terminal
  // sends it (Ctrl('j') is the line feed, Ctrl('\\') is 1Ch).
  void Ctrl(char letter);
  // A press and release at the cell. Waits until the program has turned
  // mouse reporting on (a terminal reports nothing before), then fails if it
  // never does.
  testing::AssertionResult Click(int row, int col, MouseButton button = MouseButton::kLeft);

  // --- Waiting -----------------------------------------------------------
  // Until text appears anywhere on the screen (within one row).
  testing::AssertionResult WaitFor(std::string_view text, std::chrono::milliseconds timeout = kDefaultTimeout);
  // Until predicate holds; what names the condition in the failure message.
  testing::AssertionResult WaitFor(const std::function<bool()>& predicate, std::string_view what,
                                   std::chrono::milliseconds timeout = kDefaultTimeout);
  // Until a row reads exactly text (right-trimmed, see ScreenText).
  testing::AssertionResult WaitForRow(int row, std::string_view text,
                                      std::chrono::milliseconds timeout = kDefaultTimeout);
  // Until the program has written nothing for quiet; for a test that shows
  // that a key changed nothing. Fails only when the output never pauses.
  testing::AssertionResult WaitQuiet(std::chrono::milliseconds quiet = std::chrono::milliseconds(150),
                                     std::chrono::milliseconds timeout = kDefaultTimeout);
  // Until the program has ended and its output is read; its exit code (128 +
  // signal when killed by one), or nothing on timeout.
  std::optional<int> WaitExit(std::chrono::milliseconds timeout = kDefaultTimeout);
  bool Exited() const;
  // The program's process id (it leads its own process group).
  pid_t Pid() const { return child_.Pid(); }
  // Reads whatever output is there now, without waiting.
  void Pump();
  // Gives the terminal a new size, as a user resizing the window does (the
  // program gets SIGWINCH).
  void Resize(int rows, int cols);

  // --- The screen ----------------------------------------------------------
  // One row, right-trimmed of blanks.
  std::string ScreenText(int row) const;
  // The rectangle exactly (blanks kept), rows joined with '\n'.
  std::string Text(int left, int top, int right, int bottom) const;
  ScreenCell CellAt(int row, int col) const;
  bool Contains(std::string_view text) const;
  // The whole screen with row numbers, for failure messages.
  std::string Dump() const;
  int CursorRow() const;
  int CursorCol() const;
  bool CursorVisible() const;
  bool AltScreen() const;
  int MouseMode() const;
  int Rows() const;
  int Cols() const;

  // Every byte the program wrote, as it came.
  const std::string& Output() const { return output_; }
  // The normal screen: the lines that scrolled off it and its rows, right-
  // trimmed, without the blank rows at its end. Read it after the program
  // has left the alternate screen, e.g. for the sign-off.
  std::vector<std::string> NormalScreenLines() const;

 private:
  // Reads output for at most wait_ms; false once the pty has ended.
  bool PumpFor(int wait_ms);
  void SendReplies();

  std::unique_ptr<VirtualTerminal> vt_;
  PtyChild child_;
  std::string output_;
  bool started_ = false;
};

}  // namespace e2e
