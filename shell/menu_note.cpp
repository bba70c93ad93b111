#include "menu_note.h"

#include <array>
#include <string>

#include "code_page_437.h"
#include "video.h"

namespace shell {

namespace {

constexpr int kNoteRow = platform::kScreenRows - 1;  // 0-based
constexpr std::uint8_t kNoteAttr = 0x07;

std::array<platform::Cell, platform::kScreenColumns> under{};
bool shown = false;
std::string note;

}  // namespace

// The note comes from a program's output, in UTF-8 (a store folder with
// letters beyond ASCII); the screen's cells hold code page 437.
void SetMenuNote(std::string_view text) { note = platform::Utf8ToCp437(text); }

void ShowMenuNote() {
  std::string_view text = note;
  if (text.empty()) return;
  for (int column = 0; column < platform::kScreenColumns; ++column) {
    under[static_cast<std::size_t>(column)] = platform::ReadCell(kNoteRow, column);
    std::uint8_t ch = column < static_cast<int>(text.size()) ? static_cast<std::uint8_t>(text[static_cast<std::size_t>(column)]) : ' ';
    platform::WriteCell(kNoteRow, column, platform::Cell{ch, kNoteAttr});
  }
  shown = true;
}

void ClearMenuNote() {
  if (!shown) return;
  for (int column = 0; column < platform::kScreenColumns; ++column) {
    platform::WriteCell(kNoteRow, column, under[static_cast<std::size_t>(column)]);
  }
  shown = false;
}

}  // namespace shell
