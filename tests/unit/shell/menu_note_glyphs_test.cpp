// The note below the main menu: ft's line comes in UTF-8 and stands on the
// screen's bottom row as code page 437 glyphs, and the row is given back.

#include "menu_note.h"

#include <gtest/gtest.h>

#include <string>

#include "video.h"

namespace {

std::string BottomRow() {
  std::string row;
  for (int column = 0; column < platform::kScreenColumns; ++column) {
    row += static_cast<char>(platform::ReadCell(platform::kScreenRows - 1, column).ch);
  }
  return row;
}

TEST(MenuNoteGlyphs, LettersBeyondAsciiStandAsTheirGlyphsAndTheRowIsGivenBack) {
  platform::ResetVideo();
  std::string before = BottomRow();
  // "Handheld: simulated, in ~/Störe; ..." with ö in UTF-8 and a character
  // that code page 437 lacks (€).
  shell::SetMenuNote("Handheld: simulated, in ~/St\xC3\xB6re \xE2\x82\xAC");
  shell::ShowMenuNote();
  std::string expected = "Handheld: simulated, in ~/St\x94re ?";
  EXPECT_EQ(BottomRow(), expected + std::string(80 - expected.size(), ' '));
  shell::ClearMenuNote();
  EXPECT_EQ(BottomRow(), before);
  shell::SetMenuNote("");
}

}  // namespace
