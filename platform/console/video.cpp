/*
 * Keeps one screen image in memory and changes it through a cursor or by direct cell access.
 * Functions that store cells mark the rows they touch in a shared bit mask, and cursor changes
 * raise a separate flag, so a display can copy just what changed. Nothing here clears those marks;
 * that is left to whoever holds the reference from Video().
 */
#include "video.h"

#include <algorithm>

namespace platform {

namespace {
VideoMemory video_memory;

bool OnScreen(int row, int column) {
  return row >= 0 && row < kScreenRows && column >= 0 && column < kScreenColumns;
}

// Row must be 0 to 24; row 3 sets bit 0x08.
void Damage(int row) { video_memory.damaged_rows |= 1u << row; }
}  // namespace

VideoMemory& Video() { return video_memory; }

void ResetVideo() {
  video_memory = VideoMemory{};
}

void ReadCursor(std::uint8_t& row, std::uint8_t& column) {
  row = video_memory.cursor_row;
  column = video_memory.cursor_column;
}

void SetCursor(std::uint8_t row, std::uint8_t column) {
  if (video_memory.cursor_row != row || video_memory.cursor_column != column) {
    video_memory.cursor_row = row;
    video_memory.cursor_column = column;
    video_memory.cursor_moved = true;
  }
}

void WriteCharAttr(std::uint8_t ch, std::uint8_t attr, std::uint16_t count) {
  int row = video_memory.cursor_row;
  int column = video_memory.cursor_column;
  // One cell is by far the most frequent call: console output per byte.
  if (count == 1 && row < kScreenRows && column < kScreenColumns) {
    video_memory.cells[row][column] = Cell{ch, attr};
    Damage(row);
    return;
  }
  // Stops at the bottom without scrolling: from row 24, column 78, a count of 5 stores two cells.
  for (std::uint16_t i = 0; i < count && row < kScreenRows; ++i) {
    if (column < kScreenColumns) {
      video_memory.cells[row][column] = Cell{ch, attr};
      Damage(row);
    }
    if (++column >= kScreenColumns) {
      column = 0;
      ++row;
    }
  }
}

void ScrollUp(std::uint8_t lines, std::uint8_t fill_attr, std::uint8_t top, std::uint8_t left,
              std::uint8_t bottom, std::uint8_t right) {
  if (bottom >= kScreenRows) bottom = kScreenRows - 1;
  if (right >= kScreenColumns) right = kScreenColumns - 1;
  // Clamping comes first, so a top of 30 exceeds the clamped bottom of 24 and nothing happens.
  if (top > bottom || left > right) return;
  int height = bottom - top + 1;
  if (lines == 0 || lines > height) lines = static_cast<std::uint8_t>(height);
  int width = right - left + 1;
  for (int row = top; row <= bottom; ++row) {
    int from = row + lines;
    Cell* target = &video_memory.cells[row][left];
    if (from <= bottom) {
      std::copy_n(&video_memory.cells[from][left], width, target);
    } else {
      std::fill_n(target, width, Cell{' ', fill_attr});
    }
    Damage(row);
  }
}

void TeletypeWrite(std::uint8_t ch) {
  int row = video_memory.cursor_row;
  int column = video_memory.cursor_column;
  switch (ch) {
    case 0x07:
      return;
    case 0x08:
      if (column > 0) --column;
      break;
    case 0x0D:
      column = 0;
      break;
    case 0x0A:
      ++row;
      break;
    default:
      video_memory.cells[row][column].ch = ch;
      Damage(row);
      if (++column >= kScreenColumns) {
        column = 0;
        ++row;
      }
      break;
  }
  if (row >= kScreenRows) {
    // Read before scrolling, so the new bottom row takes its colour from the old one's first cell.
    std::uint8_t attr = video_memory.cells[kScreenRows - 1][0].attr;
    ScrollUp(1, attr, 0, 0, kScreenRows - 1, kScreenColumns - 1);
    row = kScreenRows - 1;
  }
  SetCursor(static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(column));
}

Cell ReadCell(int row, int column) {
  if (!OnScreen(row, column)) return Cell{};
  return video_memory.cells[row][column];
}

void WriteCell(int row, int column, Cell cell) {
  if (!OnScreen(row, column)) return;
  Cell& target = video_memory.cells[row][column];
  // An identical cell leaves its row unmarked, so redrawing the same content causes no copying.
  if (target.ch != cell.ch || target.attr != cell.attr) {
    target = cell;
    Damage(row);
  }
}

}  // namespace platform
