// The line editor on the headless display: keys in, the edited text and
// video memory out.

#include "line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keys.h"
#include "windows.h"
#include "pick_test_console.h"
#include "screen_text.h"

using namespace platform;
using testing_screen::AttrText;
using testing_screen::ScreenText;
using testing_screen::SnapshotConsole;

namespace {

// The tests queue keys on a console in memory, let EditLine consume them, and check the returned
// text, the escaped flag and video memory. The fixture's Edit does this for one field, and
// RunCases repeats it over a table. The console keeps a snapshot of the screen at each wait for a
// key, so Show(0) brings back the screen before the first key and Show(1) the one after it.
// ScreenText and AttrText count rows and columns from 1, while the cursor and WriteCell count from
// 0.
class LineEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetActiveConsole(&console);
    console.Reset();
    Headless().Clear();
    ResetVideo();
    CloseAllWindows();
    SetTextAttr(0x07);
  }
  void TearDown() override {
    // Windows are closed while the console is still active. The active console is a pointer to a
    // member of this fixture, so it has to be withdrawn before the fixture is destroyed.
    CloseAllWindows();
    SetActiveConsole(nullptr);
  }

  // The mask editor's geometry: "Mask : " at row 17, column 3; the field at
  // columns 10 onward.
  String Edit(std::string_view start, const std::vector<std::uint16_t>& keys, bool& escaped,
              int width = 64) {
    // Drops keys and snapshots of an earlier edit, so a test may call Edit repeatedly and Show(0)
    // still means the latest one.
    console.Reset();
    for (std::uint16_t k : keys) console.PushKey(k);
    String text = start;
    escaped = false;
    EditLine("Mask : ", 17, 3, width, "", 0, escaped, text);
    // RanDry counts the waits that found no key queued. Zero proves that the edit ended on one of
    // the given keys and not because the queue was empty.
    EXPECT_EQ(console.RanDry(), 0) << "the edit ended before its keys ran out";
    return text;
  }

  SnapshotConsole console;
};

// Typed text as keys.
std::vector<std::uint16_t> Typed(const char* text) {
  std::vector<std::uint16_t> keys;
  // The cast keeps a character above 7Fh from being sign-extended into a different 16-bit key
  // code.
  for (; *text != '\0'; ++text) keys.push_back(static_cast<unsigned char>(*text));
  return keys;
}

// Joins key sequences so that a case can read as typed text followed by special keys. The left
// side is taken by value and extended, so both operands stay as they were.
std::vector<std::uint16_t> operator+(std::vector<std::uint16_t> a,
                                     const std::vector<std::uint16_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A row gives the starting text, the keys and the outcome; the last two fields can be left out for
// an edit that is not escaped in a field of 64 cells.
struct EditCase {
  const char* name;
  const char* start;
  std::vector<std::uint16_t> keys;
  const char* expected;
  bool escaped = false;
  int width = 64;
};

class LineEditorCases : public LineEditorTest {
 protected:
  // Each check carries the row's name, and a failing row does not keep the later ones from
  // running.
  void RunCases(const std::vector<EditCase>& cases) {
    for (const EditCase& c : cases) {
      bool escaped = !c.escaped;
      String text = Edit(c.start, c.keys, escaped, c.width);
      EXPECT_EQ(text.Str(), c.expected) << c.name;
      EXPECT_EQ(escaped, c.escaped) << c.name;
    }
  }
};

// An edit begins in insert mode on the first cell, so "A:" typed over "*.*" gives "A:*.*". Ctrl-K
// waits for a second key: D or Q ends the edit, while another key is swallowed, so 'x' is lost and
// 'y' is inserted. Esc and Ctrl-Break hand back the starting text whatever was typed, even after
// Ctrl-Y emptied the field. Blanks go from both ends of an accepted text, not from its middle.
TEST_F(LineEditorCases, EndingKeys) {
  using namespace key;
  using K = std::vector<std::uint16_t>;
  RunCases({
      {"Enter", "*.*", {kEnter}, "*.*"},
      {"PgUp", "*.*", Typed("A:") + K{kPgUp}, "A:*.*"},
      {"PgDn", "*.*", Typed("A:") + K{kPgDn}, "A:*.*"},
      {"Ctrl-Enter", "*.*", Typed("A:") + K{kCtrlEnter}, "A:*.*"},
      {"Ctrl-K D", "*.*", Typed("A:") + K{Ctrl('K'), 'd'}, "A:*.*"},
      {"Ctrl-K Ctrl-D", "*.*", {Ctrl('K'), Ctrl('D')}, "*.*"},
      {"Ctrl-K Q", "*.*", Typed("A:") + K{Ctrl('K'), 'Q'}, "A:*.*"},
      {"Ctrl-K with another key goes on", "*.*", {Ctrl('K'), 'x', 'y', kEnter}, "y*.*"},
      {"Esc keeps the text", "*.*", Typed("A:") + K{kEsc}, "*.*", true},
      {"Ctrl-Break keeps the text", "*.*", {Ctrl('Y'), kCtrlBreak}, "*.*", true},
      {"Ctrl-Break after Ctrl-K", "*.*", {Ctrl('K'), kCtrlBreak}, "*.*", true},
      {"blanks are stripped", "", Typed("  C:\\*.TXT  ") + K{kEnter}, "C:\\*.TXT"},
      {"inner blanks stay", "", Typed(" a b ") + K{kEnter}, "a b"},
      {"Ctrl-Y clears the field", "C:\\DATA\\*.*", {Ctrl('Y'), kEnter}, ""},
      {"F1 without help", "*.*", {kF1, kEnter}, "*.*"},
  });
}

TEST_F(LineEditorCases, CursorDeleteWordAndInsertKeys) {
  using namespace key;
  using K = std::vector<std::uint16_t>;
  // The letter typed after the moves marks where the cursor stood: in "abXc" it was on the c.
  // Ctrl-T deletes from the cursor through the rest of the word and the blanks after it, so from
  // the w of "one two three" it removes "wo " and leaves "one tthree". On blanks it removes just
  // those. In the last row the low byte counts: 2004h is Ctrl-D twice, moving to the c, and 2207h
  // is Ctrl-G, deleting it.
  RunCases({
      {"insert at the start", "*.*", Typed("A:") + K{kEnter}, "A:*.*"},
      {"Ins: overwrite", "*.*", K{kIns} + Typed("AB") + K{kEnter}, "AB*"},
      {"Ctrl-V: overwrite", "*.*", K{Ctrl('V')} + Typed("X") + K{kEnter}, "X.*"},
      {"Ins twice: insert again", "*.*", K{kIns, kIns} + Typed("X") + K{kEnter}, "X*.*"},
      {"Right", "abc", K{kRight, kRight} + Typed("X") + K{kEnter}, "abXc"},
      {"Ctrl-D", "abc", K{Ctrl('D')} + Typed("X") + K{kEnter}, "aXbc"},
      {"Left", "abc", K{kEnd, kLeft} + Typed("X") + K{kEnter}, "abXc"},
      {"Ctrl-S", "abc", K{kEnd, Ctrl('S'), Ctrl('S')} + Typed("X") + K{kEnter}, "aXbc"},
      {"Left stops at the start", "abc", K{kLeft} + Typed("X") + K{kEnter}, "Xabc"},
      {"End", "abc", K{kEnd} + Typed("d") + K{kEnter}, "abcd"},
      {"Ctrl-Q D", "abc", K{Ctrl('Q'), 'd'} + Typed("d") + K{kEnter}, "abcd"},
      {"Home", "abc", K{kEnd, kHome} + Typed("x") + K{kEnter}, "xabc"},
      {"Ctrl-Q S", "abc", K{kEnd, Ctrl('Q'), 'S'} + Typed("x") + K{kEnter}, "xabc"},
      {"Ctrl-Q with another key", "abc", K{Ctrl('Q'), 'z'} + Typed("x") + K{kEnter}, "xabc"},
      {"Backspace", "abc", K{kEnd, kBackspace, kEnter}, "ab"},
      {"Backspace at the start", "abc", K{kBackspace, kEnter}, "abc"},
      {"Backspace in the middle", "abc", K{kRight, kRight, kBackspace, kEnter}, "ac"},
      {"Del", "abc", K{kDel, kEnter}, "bc"},
      {"Ctrl-G", "abc", K{kRight, Ctrl('G'), kEnter}, "ac"},
      {"Ctrl-T deletes the word and its blanks", "one two three", K{Ctrl('T'), kEnter},
       "two three"},
      {"Ctrl-T mid-word", "one two three", K{kCtrlRight, kRight, Ctrl('T'), kEnter}, "one tthree"},
      {"Ctrl-T on blanks", "one   two", K{kCtrlRight, kLeft, kLeft, kLeft, Ctrl('T'), kEnter},
       "onetwo"},
      {"Ctrl-Right", "one two three", K{kCtrlRight, kCtrlRight} + Typed("X") + K{kEnter},
       "one two Xthree"},
      {"Ctrl-F", "one two three", K{Ctrl('F')} + Typed("X") + K{kEnter}, "one Xtwo three"},
      {"Ctrl-F past the last word", "one two", K{Ctrl('F'), Ctrl('F')} + Typed("X") + K{kEnter},
       "one twoX"},
      {"Ctrl-Left", "one two three", K{kEnd, kCtrlLeft} + Typed("X") + K{kEnter}, "one two Xthree"},
      {"Ctrl-A from inside a word", "one two three",
       K{kEnd, kLeft, kLeft, Ctrl('A')} + Typed("X") + K{kEnter}, "one two Xthree"},
      {"Ctrl-A twice", "one two three", K{kEnd, Ctrl('A'), Ctrl('A')} + Typed("X") + K{kEnter},
       "one Xtwo three"},
      {"Ctrl-Y then typing", "old", K{Ctrl('Y')} + Typed("new") + K{kEnter}, "new"},
      {"control letters with their scan codes", "abc", K{0x2004, 0x2004, 0x2207} + K{kEnter}, "ab"},
  });
}

TEST_F(LineEditorCases, TextNeverOverrunsTheField) {
  using namespace key;
  using K = std::vector<std::uint16_t>;
  // In a field of five, typing and inserting stop at five characters. On a full field End goes to
  // the last cell, not past it, so overwriting with X and then Y leaves "abcdY". Right may pass
  // the end of a short text: from "ab" it stops on the fifth cell, and the gap before X is filled
  // with blanks. The cut to five characters counts only for an accepted edit, since Esc returns
  // all eight.
  RunCases({
      {"a longer text is cut for the edit", "abcdefgh", K{kEnter}, "abcde", false, 5},
      {"escaped, the whole text stays", "abcdefgh", K{kEsc}, "abcdefgh", true, 5},
      {"typing stops at a full field", "", Typed("abcdefg") + K{kEnter}, "abcde", false, 5},
      {"insert into a full field is refused", "abcde", Typed("X") + K{kEnter}, "abcde", false, 5},
      {"overwrite the last cell", "abcde", K{kIns, kEnd} + Typed("XY") + K{kEnter}, "abcdY", false,
       5},
      {"Right stops at the last cell", "ab",
       K{kRight, kRight, kRight, kRight, kRight} + Typed("X") + K{kEnter}, "ab  X", false, 5},
  });

  // On the screen: the field stops at its width; what follows is untouched.
  WriteCell(16, 14, Cell{'#', 0x1E});
  bool escaped = false;
  // The prompt takes columns 3 to 9 and the field 10 to 14, so the '#' planted in column 15 is the
  // first cell that the editor must not touch.
  Edit("abcdefgh", Typed("xy") + K{kEnter}, escaped, 5);
  console.Show(0);
  EXPECT_EQ(ScreenText(17, 3, 15), "Mask : abcde#");
  EXPECT_EQ(AttrText(17, 14, 15), "70 1E");
}

TEST_F(LineEditorTest, ShowsPromptAndPaddedFieldWithTheCursorOnItsFirstCell) {
  SetTextAttr(0x07);
  // Puts the cursor away from the field, so its place in the snapshots below is the editor's
  // doing.
  SetCursor(3, 4);
  bool escaped = false;
  String text = Edit("*.*", {'A', key::kEnter}, escaped);
  EXPECT_EQ(text, "A*.*");

  console.Show(0);
  // The two blanks, the prompt and the text fill 12 columns, and 68 blanks make up the 80: the
  // field shows no filler characters.
  EXPECT_EQ(ScreenText(17, 1, 80), "  Mask : *.*" + std::string(68, ' '));
  EXPECT_EQ(AttrText(17, 2, 4), "07 07 07") << "the prompt in the text attribute";
  EXPECT_EQ(AttrText(17, 9, 10), "07 70") << "the field from column 10";
  EXPECT_EQ(AttrText(17, 73, 74), "70 07") << "to column 73";
  // Row 17, column 10, counted from 0.
  EXPECT_EQ(Video().cursor_row, 16);
  EXPECT_EQ(Video().cursor_column, 9);

  console.Show(1);
  EXPECT_EQ(ScreenText(17, 10, 14), "A*.* ");
  EXPECT_EQ(Video().cursor_column, 10) << "after the typed character";
}

TEST_F(LineEditorTest, AfterTheEditTheFieldShowsTheOutcomeAndTheCursorGoesBack) {
  SetCursor(3, 4);
  bool escaped = false;
  // The two blanks go in ahead of "*.*" and are stripped on Enter. The field has to be drawn once
  // more after that, or the screen would differ from the returned text.
  Edit("*.*", {key::kHome, ' ', ' ', key::kEnter}, escaped);
  EXPECT_EQ(ScreenText(17, 10, 14), "*.*  ") << "stripped";
  EXPECT_EQ(Video().cursor_row, 3);
  EXPECT_EQ(Video().cursor_column, 4);

  // X overwrites the first character on the screen, so Esc has to redraw the field as well as give
  // back the text.
  Edit("*.*", {key::kIns, 'X', key::kEsc}, escaped);
  EXPECT_TRUE(escaped);
  EXPECT_EQ(ScreenText(17, 10, 13), "*.* ") << "as it came";
}

// EditLine is called directly here, because Edit works on a String and this is about a String79
// passed in and written back.
TEST_F(LineEditorTest, ShortStringTextKeepsItsValueWhenEscaped) {
  String79 mask = "C:\\*.*";
  bool escaped = false;
  console.PushKeys({'x', key::kEsc});
  EditLine("Mask : ", 17, 3, 64, "", 0, escaped, mask);
  EXPECT_TRUE(escaped);
  EXPECT_EQ(mask, "C:\\*.*");

  console.PushKeys({key::kEnd, 'x', key::kEnter});
  EditLine("Mask : ", 17, 3, 64, "", 0, escaped, mask);
  EXPECT_FALSE(escaped);
  EXPECT_EQ(mask, "C:\\*.*x");

  // A 79-character mask in the 64-character field: the edit works on its
  // first 64 characters.
  mask = std::string(79, 'M');
  console.PushKey(key::kEnter);
  EditLine("Mask : ", 17, 3, 64, "", 0, escaped, mask);
  EXPECT_EQ(mask.Length(), 64u);
  // The console is not reset between the three edits, so this one check covers them all.
  EXPECT_EQ(console.RanDry(), 0);
}

TEST_F(LineEditorTest, FieldIsCutAtTheScreenEdge) {
  bool escaped = false;
  console.PushKeys({key::kEnd, 'x', 'y', key::kEnter});
  String text = "abc";
  // The prompt's six characters take columns 70 to 75, leaving 76 to 80 of the 20 cells asked for.
  // "abc" with "xy" added fills these five exactly.
  EditLine("Name: ", 5, 70, 20, "", 0, escaped, text);  // field from column 76: 5 cells
  EXPECT_EQ(text, "abcxy");
  EXPECT_EQ(ScreenText(5, 70, 80), "Name: abcxy");
}

}  // namespace
