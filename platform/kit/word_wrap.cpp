#include "word_wrap.h"

#include <algorithm>

#include "std_output.h"
#include "video.h"
#include "windows.h"

namespace platform {

std::vector<std::string> WrapAtWords(std::string_view text, int first_width, int rest_width) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    std::size_t width = static_cast<std::size_t>(std::max(1, lines.empty() ? first_width : rest_width));
    if (text.size() <= width) {
      lines.emplace_back(text);
      break;
    }
    // The last blank at or just past the line's end; without one before
    // it the word is broken where the line ends.
    std::size_t cut = width;
    std::size_t blank = text.rfind(' ', width);
    if (blank != std::string_view::npos) {
      std::size_t last = text.find_last_not_of(' ', blank);
      if (last != std::string_view::npos) cut = last + 1;
    }
    lines.emplace_back(text.substr(0, cut));
    text.remove_prefix(cut);
    std::size_t next = text.find_first_not_of(' ');
    text.remove_prefix(next == std::string_view::npos ? text.size() : next);
  }
  return lines;
}

void WriteWrappedLineOrDie(std::string_view text) {
  Rect in = CurrentInside();
  std::uint8_t cursor_row, cursor_column;
  ReadCursor(cursor_row, cursor_column);
  int column = std::clamp(cursor_column + 1, in.left, in.right);
  int first_width = in.right - column + 1;
  std::vector<std::string> lines = WrapAtWords(text, first_width, in.Width());
  if (lines.empty()) lines.emplace_back();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    WriteOrDie(lines[i]);
    // A line that fills its row has already taken the cursor to the next.
    int width = i == 0 ? first_width : in.Width();
    if (static_cast<int>(lines[i].size()) < width) WriteOrDie("\r\n");
  }
}

}  // namespace platform
