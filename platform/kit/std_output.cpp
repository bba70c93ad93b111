/*
 * Turns text into screen cells byte by byte. StdWrite reads the cursor once, walks the text with a
 * local row and column counted from 1, and sets the cursor only after the last byte; the video
 * calls count from 0, hence the many "- 1". The other writers go through it and share its error
 * state.
 */
#include "std_output.h"

#include "runtime_error.h"
#include "video.h"
#include "windows.h"

namespace platform {

namespace {

int output_error = 0;

// One byte at the cursor, with the control characters of a console.
void PutChar(const Rect& in, int& row, int& column, unsigned char ch) {
  // Moves the row only: a lone LF goes on in the same column, so line ends need CR LF.
  auto line_feed = [&] {
    if (row < in.bottom) {
      ++row;
    } else {
      ScrollUp(1, TextAttr(), static_cast<std::uint8_t>(in.top - 1),
               static_cast<std::uint8_t>(in.left - 1), static_cast<std::uint8_t>(in.bottom - 1),
               static_cast<std::uint8_t>(in.right - 1));
    }
  };
  switch (ch) {
    case 0x07:
      return;
    case 0x08:
      if (column > in.left) --column;
      return;
    case 0x0D:
      column = in.left;
      return;
    case 0x0A:
      line_feed();
      return;
    default:
      WriteCell(row - 1, column - 1, Cell{ch, TextAttr()});
      if (column < in.right) {
        ++column;
      } else {
        // The wrap comes as the last column is filled, so a line end after a full row leaves an
        // empty row.
        column = in.left;
        line_feed();
      }
  }
}

int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

int StdWrite(std::string_view text) {
  if (output_error != 0) return output_error;
  Rect in = CurrentInside();
  std::uint8_t cursor_row, cursor_column;
  ReadCursor(cursor_row, cursor_column);
  // A cursor outside the inside is pulled to its nearest edge: with in.top 5, cursor row 0 gives
  // row 5.
  int row = clamp(cursor_row + 1, in.top, in.bottom);
  int column = clamp(cursor_column + 1, in.left, in.right);
  for (unsigned char ch : text) PutChar(in, row, column, ch);
  SetCursor(static_cast<std::uint8_t>(row - 1), static_cast<std::uint8_t>(column - 1));
  return 0;
}

int StdWriteLine(std::string_view text) {
  int error = StdWrite(text);
  return error != 0 ? error : StdWrite("\r\n");
}

void WriteOrDie(std::string_view text, std::source_location where) {
  int error = StdWrite(text);
  if (error != 0) RuntimeError(error, "write to the standard output", where);
}

void WriteLineOrDie(std::string_view text, std::source_location where) {
  int error = StdWriteLine(text);
  if (error != 0) RuntimeError(error, "write to the standard output", where);
}

void SetStdOutputError(int error) { output_error = error; }

}  // namespace platform
