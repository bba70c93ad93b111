#pragma once
// One cell of the emulated terminal as a test sees it.

#include <string>

namespace e2e {

// The colour a cell has when the program set none (SGR 39 / 49).
constexpr int kDefaultColour = -1;
// A direct RGB colour; the program only ever uses palette colours.
constexpr int kRgbColour = -2;

struct ScreenCell {
  char32_t code_point = U' ';  // the first code point; U' ' for an empty cell
  std::string text = " ";      // every code point of the cell, UTF-8
  int fg = kDefaultColour;     // palette index 0-255, or one of the above
  int bg = kDefaultColour;
  bool bold = false;
  bool reverse = false;
};

}  // namespace e2e
