#pragma once
// Reading video memory back in tests: rows of text (with the frame and mark
// characters shown as their Unicode glyphs) and attribute dumps.

#include <cstdio>
#include <string>

#include "video.h"

namespace testing_screen {

inline std::string Glyph(unsigned char ch) {
  switch (ch) {
    case 0xD5: return "╒";
    case 0xB8: return "╕";
    case 0xD4: return "╘";
    case 0xBE: return "╛";
    case 0xCD: return "═";
    case 0xB3: return "│";
    case 0xFB: return "√";
    case 0x18: return "↑";
    case 0x19: return "↓";
    case 0xB1: return "▒";
    case 0xDB: return "█";
    case 0xFE: return "■";
    default: return std::string(1, static_cast<char>(ch));
  }
}

// Row and columns from 1, both ends included.
inline std::string ScreenText(int row, int left = 1, int right = platform::kScreenColumns) {
  std::string text;
  for (int column = left; column <= right; ++column) text += Glyph(platform::ReadCell(row - 1, column - 1).ch);
  return text;
}

// The attributes of a row as two hex digits each, blank-separated.
inline std::string AttrText(int row, int left, int right) {
  std::string text;
  for (int column = left; column <= right; ++column) {
    char buffer[4];
    std::snprintf(buffer, sizeof buffer, "%02X", platform::ReadCell(row - 1, column - 1).attr);
    if (!text.empty()) text += ' ';
    text += buffer;
  }
  return text;
}

// True when every cell outside the rectangle (0-based, ends included) still
// holds the '.' in 07h that a test filled the screen with.
inline bool OutsideUntouched(int left, int top, int right, int bottom) {
  for (int row = 0; row < platform::kScreenRows; ++row) {
    for (int column = 0; column < platform::kScreenColumns; ++column) {
      if (row >= top && row <= bottom && column >= left && column <= right) continue;
      platform::Cell cell = platform::ReadCell(row, column);
      if (cell.ch != '.' || cell.attr != 0x07) return false;
    }
  }
  return true;
}

inline unsigned char CharAt(int row, int column) { return platform::ReadCell(row - 1, column - 1).ch; }
inline unsigned char AttrAt(int row, int column) { return platform::ReadCell(row - 1, column - 1).attr; }

}  // namespace testing_screen
