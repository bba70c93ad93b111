/*
 * Keeps a libvterm screen in memory that program output changes and tests query. Feed passes bytes
 * through the splitter into the parser, and during that call libvterm runs the static callbacks,
 * which find the object through their user pointer and update mode flags, scrollback and replies.
 * Key and Click go the other way: their bytes land in the same reply buffer as answers to queries,
 * until TakeReplies empties it. Positions are 1-based for callers and 0-based in libvterm.
 */
#include "virtual_terminal.h"

namespace e2e {

namespace {

int ColourIndex(const VTermColor& colour, bool foreground) {
  // Tested first because a default colour in libvterm also carries an indexed or RGB type and
  // would pass for an ordinary colour below.
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
    return kDefaultColour;
  }
  if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
  return kRgbColour;
}

ScreenCell ToScreenCell(const VTermScreenCell& cell) {
  ScreenCell out;
  // 0 marks an empty cell, -1 the right half of a double-width character; both keep the values
  // ScreenCell starts with.
  if (cell.chars[0] != 0 && cell.chars[0] != static_cast<uint32_t>(-1)) {
    out.code_point = cell.chars[0];
    out.text.clear();
    // Combining marks follow their base character, so text can hold several code points while
    // code_point holds the first.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
      out.text += Utf8(cell.chars[i]);
    }
  }
  out.fg = ColourIndex(cell.fg, true);
  out.bg = ColourIndex(cell.bg, false);
  out.bold = cell.attrs.bold;
  out.reverse = cell.attrs.reverse;
  return out;
}

std::string RightTrimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

// The value picks the length: U+2552 is below 0x10000 and gives the three bytes E2 95 92.
std::string Utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

VirtualTerminal::VirtualTerminal(int rows, int cols) : rows_(rows), cols_(cols) {
  vterm_ = vterm_new(rows, cols);
  vterm_set_utf8(vterm_, 1);
  // libvterm keeps this address, so the object must stay where it was built; the deleted copy
  // operations see to that.
  vterm_output_set_callback(vterm_, &VirtualTerminal::OnOutput, this);
  // The screen must exist before any keyboard or mouse call: libvterm
  // crashes otherwise.
  screen_ = vterm_obtain_screen(vterm_);
  state_ = vterm_obtain_state(vterm_);
  // Static because libvterm keeps the pointer, not a copy of the table.
  static const VTermScreenCallbacks callbacks = {
      .damage = nullptr,
      .moverect = nullptr,
      .movecursor = nullptr,
      .settermprop = &VirtualTerminal::OnSetTermProp,
      .bell = nullptr,
      .resize = nullptr,
      .sb_pushline = &VirtualTerminal::OnPushLine,
      .sb_popline = nullptr,
  };
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  // Without this the alternate screen is the normal one, and what a program
  // prints after leaving it lands on top of its last frame.
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
}

// Screen and state belong to vterm_ and are freed with it.
VirtualTerminal::~VirtualTerminal() { vterm_free(vterm_); }

void VirtualTerminal::Resize(int rows, int cols) {
  rows_ = rows;
  cols_ = cols;
  vterm_set_size(vterm_, rows, cols);
}

void VirtualTerminal::Feed(std::string_view bytes) {
  // A sequence cut off at the end of a chunk is held back, so the result can be empty when the
  // input is not.
  std::string split = splitter_.Feed(bytes);
  if (!split.empty()) vterm_input_write(vterm_, split.data(), split.size());
  vterm_screen_flush_damage(screen_);
}

std::string VirtualTerminal::TakeReplies() {
  std::string out;
  out.swap(replies_);
  return out;
}

void VirtualTerminal::Key(VTermKey key, VTermModifier mod) { vterm_keyboard_key(vterm_, key, mod); }

void VirtualTerminal::Click(int row, int col, int button, VTermModifier mod) {
  // The button calls carry no position: libvterm reports them at the last place the mouse moved
  // to.
  vterm_mouse_move(vterm_, row - 1, col - 1, mod);
  vterm_mouse_button(vterm_, button, true, mod);
  vterm_mouse_button(vterm_, button, false, mod);
}

ScreenCell VirtualTerminal::CellAt(int row, int col) const {
  if (row < 1 || row > rows_ || col < 1 || col > cols_) return ScreenCell{};
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &cell);
  return ToScreenCell(cell);
}

int VirtualTerminal::CursorRow() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(state_, &pos);
  return pos.row + 1;
}

int VirtualTerminal::CursorCol() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(state_, &pos);
  return pos.col + 1;
}

int VirtualTerminal::OnSetTermProp(VTermProp prop, VTermValue* value, void* user) {
  auto* self = static_cast<VirtualTerminal*>(user);
  switch (prop) {
    case VTERM_PROP_ALTSCREEN: self->alt_screen_ = value->boolean; break;
    case VTERM_PROP_CURSORVISIBLE: self->cursor_visible_ = value->boolean; break;
    case VTERM_PROP_MOUSE: self->mouse_mode_ = value->number; break;
    default: break;
  }
  // libvterm stores a property's new value when the callback returns non-zero, so ignored
  // properties must return 1 too.
  return 1;
}

int VirtualTerminal::OnPushLine(int cols, const VTermScreenCell* cells, void* user) {
  auto* self = static_cast<VirtualTerminal*>(user);
  std::string line;
  for (int i = 0; i < cols; ++i) {
    // The right half of a wide character would add a stray blank to the line.
    if (i > 0 && cells[i - 1].width == 2) continue;
    line += ToScreenCell(cells[i]).text;
  }
  self->scrollback_.push_back(RightTrimmed(std::move(line)));
  return 1;
}

void VirtualTerminal::OnOutput(const char* bytes, std::size_t length, void* user) {
  static_cast<VirtualTerminal*>(user)->replies_.append(bytes, length);
}

}  // namespace e2e
