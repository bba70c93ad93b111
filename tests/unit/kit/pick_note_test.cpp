// The highlighted item's note on a pick window's bottom frame, between the
// type-ahead prefix and the " || for more " hint, redrawn with each move.

#include "pick_note.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "heap.h"
#include "keys.h"
#include "pick_list.h"
#include "pick_test_console.h"
#include "screen_text.h"

using namespace platform;
using testing_screen::AttrText;
using testing_screen::ScreenText;
using testing_screen::SnapshotConsole;

namespace {

std::vector<std::string> items;
std::map<int, std::string> notes;  // code page 437, as the owner gives them

String ItemText(std::uint16_t n) { return String(items.at(n - 1)); }
String NoteOf(std::uint16_t n) {
  auto found = notes.find(n);
  return found == notes.end() ? String() : String(found->second);
}

// Frame 1Eh, header 1Fh: an attribute dump tells the note from the prefix.
const ColourSet kDistinct{0x17, 0x1E, 0x1F, 0x70, 0x1A, 0x2B};

class PickNoteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetActiveConsole(&console);
    console.Reset();
    Headless().Clear();
    ResetVideo();
    CloseAllWindows();
    SetHeapBudget(kDefaultHeapBudget);
    TypeAhead = 0;
    PickColumns = 1;
    ListMouseEnabled = false;
    PickItemNote = NoteOf;
    notes.clear();
    items.clear();
    for (int i = 1; i <= 10; ++i) items.push_back("item " + std::to_string(100 + i));
  }
  void TearDown() override {
    PickItemNote = nullptr;
    CloseAllWindows();
    SetActiveConsole(nullptr);
  }
  // Ten items in four inside rows (6 to 9), columns 10 to 50: the bottom
  // frame is row 10, the hint " || for more " in columns 36 to 48.
  bool Wide(std::uint16_t& choice) {
    return PickFromList(ItemText, static_cast<std::uint16_t>(items.size()), 10, 5, 50, 10, true,
                        kDistinct, "List", choice);
  }
  std::string BottomFrame() { return ScreenText(10, 10, 50); }

  SnapshotConsole console;
};

TEST_F(PickNoteTest, TheHighlightedItemsNoteFollowsTheHighlight) {
  notes = {{2, "r\x82sum\x82.txt"}};  // résumé.txt in code page 437
  console.PushKeys({key::kDown, key::kDown, key::kEsc});
  std::uint16_t choice = 1;
  ASSERT_TRUE(Wide(choice));

  console.Show(0);  // item 1: no note
  EXPECT_EQ(BottomFrame(), "╘═════════════════════════  ↓ for more ═╛");
  console.Show(1);  // item 2
  EXPECT_EQ(BottomFrame(), "╘═ r\x82sum\x82.txt ════════════  ↓ for more ═╛");
  EXPECT_EQ(AttrText(10, 12, 23), "1E 1E 1E 1E 1E 1E 1E 1E 1E 1E 1E 1E") << "in the frame attribute";
  console.Show(2);  // item 3: gone again
  EXPECT_EQ(BottomFrame(), "╘═════════════════════════  ↓ for more ═╛");
}

TEST_F(PickNoteTest, ANoteIsCutToItsRoomOrLeftOut) {
  struct Case {
    const char* what;
    int left;  // the window's left column; right stays 50
    std::string note;
    std::string frame;  // the bottom frame from the left column to 50
  } cases[] = {
      {"fills its room exactly", 10, std::string(21, 'x'),
       "╘═ " + std::string(21, 'x') + " ═ ↑↓ for more ═╛"},
      {"one more is cut with dots", 10, std::string(22, 'x'),
       "╘═ " + std::string(18, 'x') + "... ═ ↑↓ for more ═╛"},
      {"room for one character and the dots", 27, "longer than that", "╘═ l... ═ ↑↓ for more ═╛"},
      {"less room: nothing", 28, "longer than that", "╘═══════ ↑↓ for more ═╛"},
      {"but a note that fits needs no dots", 28, "abc", "╘═ abc ═ ↑↓ for more ═╛"},
      {"an empty note", 10, "", "╘═════════════════════════ ↑↓ for more ═╛"},
  };
  for (const Case& c : cases) {
    console.Reset();
    CloseAllWindows();
    notes = {{5, c.note}};
    console.PushKey(key::kEsc);
    std::uint16_t choice = 5;
    ASSERT_TRUE(PickFromList(ItemText, 10, c.left, 5, 50, 10, true, kDistinct, "", choice)) << c.what;
    console.Show(0);
    EXPECT_EQ(ScreenText(10, c.left, 50), c.frame) << c.what;
  }
}

TEST_F(PickNoteTest, TheNoteStandsAfterTheTypeAheadPrefix) {
  items = {"apple", "banana", "cherry"};
  notes = {{2, "Banane lang.txt"}, {3, "Kirsche.txt"}};
  TypeAhead = 1;
  console.PushText("ba");
  console.PushKey(key::kEsc);
  std::uint16_t choice = 1;
  ASSERT_TRUE(Wide(choice));
  console.Show(2);
  EXPECT_EQ(ScreenText(9, 10, 50), "╘═ba Banane lang.txt ═══════════════════╛")
      << "no hint: all items are visible, the window pulled up to three rows";
  EXPECT_EQ(AttrText(9, 12, 14), "1F 1F 1E") << "the prefix in the header attribute, the note in the frame's";
}

TEST_F(PickNoteTest, WithoutANoteFunctionTheFrameIsAsBefore) {
  PickItemNote = nullptr;
  notes = {{1, "never shown"}};
  console.PushKey(key::kEsc);
  std::uint16_t choice = 1;
  ASSERT_TRUE(Wide(choice));
  console.Show(0);
  EXPECT_EQ(BottomFrame(), "╘═════════════════════════  ↓ for more ═╛");
}

}  // namespace
