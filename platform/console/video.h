#pragma once
// Text video memory of display page 0: 25 rows of 80 cells (a code page 437
// character and an attribute) and the cursor, with the video services as plain
// functions over it. Coordinates here are 0-based, as the BIOS counts them.
// No I/O: the display copies damaged rows to the terminal.

#include <cstdint>

namespace platform {

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
};

struct VideoMemory {
  Cell cells[kScreenRows][kScreenColumns];
  std::uint8_t cursor_row = 0;
  std::uint8_t cursor_column = 0;
  // One bit per row changed since the display last copied it.
  std::uint32_t damaged_rows = (1u << kScreenRows) - 1;
  bool cursor_moved = true;
};

VideoMemory& Video();

// Blank screen in light grey, cursor home, everything damaged.
void ResetVideo();

// Service 03h: read the cursor position.
void ReadCursor(std::uint8_t& row, std::uint8_t& column);
// Service 02h: set the cursor position.
void SetCursor(std::uint8_t row, std::uint8_t column);
// Service 09h: write ch in attr count times from the cursor onward (along the
// row and on into the next rows, as the BIOS does); the cursor does not move.
void WriteCharAttr(std::uint8_t ch, std::uint8_t attr, std::uint16_t count);
// Service 06h: scroll the rectangle up by lines (0 clears it), filling the rows
// that come in with blanks in fill_attr. Cells outside it are untouched.
void ScrollUp(std::uint8_t lines, std::uint8_t fill_attr, std::uint8_t top, std::uint8_t left,
              std::uint8_t bottom, std::uint8_t right);
// Service 0Eh: teletype write at the cursor for unconfined console output.
// BEL is ignored, BS moves left, CR to column 0, LF down; wraps at column 80
// and scrolls the whole screen at the bottom, keeping the attribute of the
// cell written over.
void TeletypeWrite(std::uint8_t ch);

// Direct access for the window kit; out-of-screen cells are ignored.
Cell ReadCell(int row, int column);
void WriteCell(int row, int column, Cell cell);

}  // namespace platform
