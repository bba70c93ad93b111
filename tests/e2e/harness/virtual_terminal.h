#pragma once
// A real terminal emulator (libvterm) in memory: program output goes in,
// cells come out; keys and mouse clicks come out as the bytes a terminal
// would send, following the modes the program has set (cursor-key mode,
// mouse reporting).

#include <string>
#include <string_view>
#include <vector>

#include <vterm.h>

#include "private_mode_splitter.h"
#include "screen_cell.h"

namespace e2e {

class VirtualTerminal {
 public:
  VirtualTerminal(int rows, int cols);
  ~VirtualTerminal();
  VirtualTerminal(const VirtualTerminal&) = delete;
  VirtualTerminal& operator=(const VirtualTerminal&) = delete;

  int Rows() const { return rows_; }
  int Cols() const { return cols_; }

  void Resize(int rows, int cols);

  // Bytes from the program.
  void Feed(std::string_view bytes);
  // Bytes the terminal sends to the program (answers to queries, keys,
  // mouse reports) since the last call.
  std::string TakeReplies();

  void Key(VTermKey key, VTermModifier mod);
  // A press and release of button (1 left, 2 middle, 3 right) at the 1-based cell.
  void Click(int row, int col, int button, VTermModifier mod);

  // 1-based, as the program counts; a cell outside the screen is blank.
  ScreenCell CellAt(int row, int col) const;
  int CursorRow() const;
  int CursorCol() const;
  bool CursorVisible() const { return cursor_visible_; }
  bool AltScreen() const { return alt_screen_; }
  // VTERM_PROP_MOUSE_*: 0 while the program has not asked for mouse reports.
  int MouseMode() const { return mouse_mode_; }
  // Lines that scrolled off the top of the normal screen, oldest first,
  // right-trimmed.
  const std::vector<std::string>& Scrollback() const { return scrollback_; }

 private:
  static int OnSetTermProp(VTermProp prop, VTermValue* value, void* user);
  static int OnPushLine(int cols, const VTermScreenCell* cells, void* user);
  static void OnOutput(const char* bytes, std::size_t length, void* user);

  int rows_;
  int cols_;
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  VTermState* state_ = nullptr;
  PrivateModeSplitter splitter_;
  std::string replies_;
  std::vector<std::string> scrollback_;
  bool alt_screen_ = false;
  bool cursor_visible_ = true;
  int mouse_mode_ = 0;
};

// The UTF-8 form of one code point.
std::string Utf8(char32_t code_point);

}  // namespace e2e
