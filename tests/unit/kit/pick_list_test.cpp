// Pick lists on the headless display: keys and mouse presses in, video
// memory out (looked at while the pick waits, through snapshots).

#include "pick_list.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "heap.h"
#include "keys.h"
#include "pick_test_console.h"
#include "screen_text.h"

using namespace platform;
using testing_screen::AttrText;
using testing_screen::ScreenText;
using testing_screen::SnapshotConsole;

namespace {

// The tests queue keys and mouse presses on a console in memory, run a pick list over them, and
// check the chosen item, PickEndCommand and the screen as it stood at each wait. Items reach the
// list through ItemText, a plain function without a context argument, so items and marked are
// globals that a test fills before it picks. The list's settings, such as TypeAhead, PickColumns
// and the mouse switches, are globals too, and SetUp puts them back before each test. Show(n)
// brings back the screen after n inputs, which is needed because PickFromList removes its window
// on return.
std::vector<std::string> items;
std::set<int> marked;  // items whose text function sets AltColourMark

// Items are numbered from 1. at() throws for 0 or a number above the count, so a list that asks
// for an item outside its range fails the test. The mark is set here but never cleared, which
// leaves the clearing to the list code.
String ItemText(std::uint16_t n) {
  if (marked.count(n) != 0) AltColourMark = true;
  return String(items.at(n - 1));
}

// The leading zero keeps the names at seven characters up to item 99, so screen comparisons can
// use fixed columns.
std::vector<std::string> Numbered(int count) {
  std::vector<std::string> list;
  for (int i = 1; i <= count; ++i)
    list.push_back((i < 10 ? "Item 0" : "Item ") + std::to_string(i));
  return list;
}

const ColourSet kColours{};  // 07 07 0F 70 0F 78, the program's pick colours
// Distinct attributes, so that an attribute dump tells every role apart.
const ColourSet kDistinct{0x17, 0x1E, 0x1F, 0x70, 0x1A, 0x2B};

class PickListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetActiveConsole(&console);
    console.Reset();
    Headless().Clear();
    ResetVideo();
    CloseAllWindows();
    SetTextAttr(0x07);
    // Tests change these settings and do not put them back themselves. items is left alone, so
    // each test has to set its own.
    SetHeapBudget(kDefaultHeapBudget);
    TypeAhead = 0;
    PickColumns = 1;
    AltColourMark = false;
    ListMouseEnabled = false;
    ListScrollBarAllowed = true;
    PickEndCommand = 0;
    marked.clear();
  }
  void TearDown() override {
    CloseAllWindows();
    SetActiveConsole(nullptr);
    // A test that starves the heap must not leave the small budget to tests of other fixtures in
    // the same program.
    SetHeapBudget(kDefaultHeapBudget);
  }

  // The main menu's geometry: 25,10 to 55,16.
  bool Menu(std::uint16_t& choice, const ColourSet& colours = kColours) {
    // The window is 31 columns wide with 29 inside, and has five inside rows, so four items fit
    // without scrolling.
    return PickFromList(ItemText, static_cast<std::uint16_t>(items.size()), 25, 10, 55, 16, true,
                        colours, "Quorvel v1.1", choice);
  }
  // Ten or more items in a list of four inside rows (6 to 9), columns 10 to 30.
  bool Scroller(std::uint16_t& choice) {
    return PickFromList(ItemText, static_cast<std::uint16_t>(items.size()), 10, 5, 30, 10, true,
                        kColours, "List", choice);
  }
  void MouseOn() {
    // The order matters: EnableListMouse leaves the mouse off when the console does not report
    // one.
    console.SetHasMouse(true);
    EnableListMouse();
  }

  SnapshotConsole console;
};

// Keys from a start item to the item highlighted when the pick ends.
struct KeyCase {
  const char* name;
  std::uint16_t start;
  std::vector<std::uint16_t> keys;
  std::uint16_t expected;
};

// Runs each case on a fresh console and adds the Enter that ends it, so a case lists just the keys
// under test. pick is a plain function pointer, which shuts out fixture methods and lambdas with
// captures. A pick that returns false ends the remaining cases, because ASSERT_TRUE leaves this
// function.
void RunKeyCases(const std::vector<KeyCase>& cases, SnapshotConsole& console,
                 bool (*pick)(std::uint16_t&)) {
  for (const KeyCase& c : cases) {
    console.Reset();
    for (std::uint16_t k : c.keys) console.PushKey(k);
    console.PushKey(key::kEnter);
    std::uint16_t choice = c.start;
    ASSERT_TRUE(pick(choice)) << c.name;
    EXPECT_EQ(choice, c.expected) << c.name;
    EXPECT_EQ(PickEndCommand, kPickSelect) << c.name;
    // Zero means the added Enter was reached and used; a list that swallowed it would run out of
    // keys.
    EXPECT_EQ(console.RanDry(), 0) << c.name;
  }
}

// The same list as the fixture's Scroller, as a free function that RunKeyCases can take.
bool PickScroller(std::uint16_t& choice) {
  return PickFromList(ItemText, static_cast<std::uint16_t>(items.size()), 10, 5, 30, 10, true,
                      kColours, "List", choice);
}
// Rows 5 to 20 leave 14 inside, more than the lists picked through it hold, so they never scroll.
bool PickAllVisible(std::uint16_t& choice) {
  return PickFromList(ItemText, static_cast<std::uint16_t>(items.size()), 10, 5, 40, 20, true,
                      kColours, "List", choice);
}

TEST_F(PickListTest, MenuWindowFitsItsItemsAndGoesAwayAgain) {
  items = {"Transmit to Portfolio", "Receive from Portfolio", "Directory Mask : *.*", "Quit"};
  // Taken before the first pick; the comparison at the end shows that neither of the two picks
  // keeps memory.
  std::size_t heap_before = HeapUsed();
  // Choice 0 starts on item 1, and two Downs lead to item 3.
  console.PushKeys({key::kDown, key::kDown, key::kEnter});
  std::uint16_t choice = 0;
  ASSERT_TRUE(Menu(choice));
  EXPECT_EQ(choice, 3);
  EXPECT_EQ(PickEndCommand, kPickSelect);

  console.Show(0);  // as the pick first waited
  EXPECT_EQ(ScreenText(10, 25, 55), "╒════════Quorvel v1.1═════════╕");
  EXPECT_EQ(ScreenText(11, 25, 55), "│Transmit to Portfolio        │");
  EXPECT_EQ(ScreenText(12, 25, 55), "│Receive from Portfolio       │");
  EXPECT_EQ(ScreenText(13, 25, 55), "│Directory Mask : *.*         │");
  EXPECT_EQ(ScreenText(14, 25, 55), "│Quit                         │");
  EXPECT_EQ(ScreenText(15, 25, 55), "╘═════════════════════════════╛")
      << "no hint: nothing scrolls";
  EXPECT_EQ(ScreenText(16, 25, 55), std::string(31, ' ')) << "bottom pulled up to row 15";
  EXPECT_EQ(AttrText(11, 25, 27), "07 70 70");
  EXPECT_EQ(AttrText(11, 53, 55), "70 70 07") << "the highlight spans the inside";
  EXPECT_EQ(AttrText(12, 26, 27), "07 07");
  EXPECT_EQ(AttrText(10, 35, 36), "0F 0F") << "header attribute";

  // After both Downs: the highlight is on item 3 in row 13, and item 1 has its normal colour back.
  console.Show(2);
  EXPECT_EQ(AttrText(13, 26, 27), "70 70");
  EXPECT_EQ(AttrText(11, 26, 27), "07 07");

  // Wipes the first pick from the screen and the snapshots, so the blank check further down speaks
  // for the second pick alone.
  ResetVideo();
  console.snapshots.clear();
  // After the pick: nothing left on the screen, the stack or the heap.
  console.PushKeys({key::kUp, key::kEsc});
  ASSERT_TRUE(Menu(choice));
  EXPECT_EQ(PickEndCommand, kPickEscape);
  EXPECT_EQ(choice, 2) << "escape writes the highlighted item back too";
  EXPECT_EQ(ScreenText(10, 25, 55), std::string(31, ' '));
  EXPECT_EQ(WindowCount(), 0);
  EXPECT_EQ(HeapUsed(), heap_before);
}

TEST_F(PickListTest, StartsOnItemOneForChoiceZeroOrAboveTheCount) {
  items = {"One", "Two", "Three", "Four"};
  // Both 0 and a number above the count fall back to item 1; 5 is the first one too high for four
  // items, and 4 is still accepted.
  struct {
    std::uint16_t start, expected;
  } cases[] = {{0, 1}, {1, 1}, {4, 4}, {5, 1}, {999, 1}};
  for (auto c : cases) {
    console.Reset();
    console.PushKey(key::kEnter);
    std::uint16_t choice = c.start;
    ASSERT_TRUE(Menu(choice));
    EXPECT_EQ(choice, c.expected) << "start " << c.start;
  }
}

TEST_F(PickListTest, NoItemsOrNoMemoryIsFalseWithNothingShown) {
  items = {"One", "Two"};
  // A value that the checks can recognise: a refused pick has to leave PickEndCommand and choice
  // as they were.
  PickEndCommand = 77;
  std::uint16_t choice = 2;
  console.PushKey(key::kEnter);
  EXPECT_FALSE(PickFromList(ItemText, 0, 25, 10, 55, 16, true, kColours, "Empty", choice));
  SetHeapBudget(HeapUsed() + 100);  // not even the window record fits
  EXPECT_FALSE(Menu(choice));
  // Lets the first allocation succeed and the second fail, so the pick has to back out halfway
  // with no window left on the stack.
  SetHeapBudget(HeapUsed() + sizeof(WindowRecord) + 16);  // the record, not its buffer
  EXPECT_FALSE(Menu(choice));
  EXPECT_EQ(PickEndCommand, 77);
  EXPECT_EQ(choice, 2);
  EXPECT_EQ(WindowCount(), 0);
  EXPECT_EQ(ScreenText(10), std::string(80, ' '));
  EXPECT_FALSE(console.Empty()) << "no key was read";
}

TEST_F(PickListTest, KeysInAListThatScrolls) {
  items = Numbered(10);
  using namespace key;
  // Four of ten items are visible, so a page is four items: PgDn goes from 1 to 5, twice to 9, and
  // from 8 it stops at 10 instead of 12. Neither end wraps. Ctrl-Q takes the next key as its
  // second half, so the 'x' and even Ctrl-X after it move nothing. For a key with a scan code the
  // low byte counts: 2D18h acts as Ctrl-X.
  RunKeyCases(
      {
          {"Down", 1, {kDown, kDown}, 3},
          {"Ctrl-X", 1, {Ctrl('X'), Ctrl('X')}, 3},
          {"Ctrl-Z", 1, {Ctrl('Z')}, 2},
          {"Ctrl-X with its scan code", 1, {0x2D18}, 2},
          {"Up", 5, {kUp, kUp}, 3},
          {"Ctrl-E", 5, {Ctrl('E')}, 4},
          {"Ctrl-W", 5, {Ctrl('W')}, 4},
          {"no wrap at the top", 1, {kUp}, 1},
          {"no wrap at the bottom", 10, {kDown}, 10},
          {"Left acts as Up", 5, {kLeft}, 4},
          {"Ctrl-S acts as Up", 5, {Ctrl('S')}, 4},
          {"Right acts as Down", 5, {kRight}, 6},
          {"Ctrl-D acts as Down", 5, {Ctrl('D')}, 6},
          {"Left does not wrap either", 1, {kLeft}, 1},
          {"PgDn", 1, {kPgDn}, 5},
          {"Ctrl-C", 1, {Ctrl('C'), Ctrl('C')}, 9},
          {"PgDn stops at the last", 8, {kPgDn}, 10},
          {"PgUp", 10, {kPgUp}, 6},
          {"Ctrl-R", 10, {Ctrl('R'), Ctrl('R')}, 2},
          {"PgUp stops at the first", 3, {kPgUp}, 1},
          {"Home", 7, {kHome}, 1},
          {"Ctrl-Q R", 7, {Ctrl('Q'), 'r'}, 1},
          {"Ctrl-Q Ctrl-R", 7, {Ctrl('Q'), Ctrl('R')}, 1},
          {"End", 2, {kEnd}, 10},
          {"Ctrl-Q C", 2, {Ctrl('Q'), 'C'}, 10},
          {"Ctrl-Q with another key does nothing", 2, {Ctrl('Q'), 'x', kDown}, 3},
          {"Ctrl-Q's second key is not a move", 2, {Ctrl('Q'), Ctrl('X')}, 2},
          {"F1 without help", 4, {kF1}, 4},
          {"typed letters with type-ahead off", 1, {'I', 'i', '5'}, 1},
      },
      console, PickScroller);
}

TEST_F(PickListTest, WrapsOnlyWhenAllItemsAreVisible) {
  using namespace key;
  items = {"One", "Two", "Three", "Four"};
  // With all items in view, single steps go round from 1 to 4 and back, while the page keys still
  // stop at the ends.
  RunKeyCases(
      {
          {"Up from the first", 1, {kUp}, 4},
          {"Ctrl-E from the first", 1, {Ctrl('E')}, 4},
          {"Down from the last", 4, {kDown}, 1},
          {"Left from the first", 1, {kLeft}, 4},
          {"Right from the last", 4, {kRight}, 1},
          {"PgUp and PgDn do not wrap", 1, {kPgUp}, 1},
          {"PgDn to the last", 1, {kPgDn, kPgDn}, 4},
      },
      console, PickAllVisible);
  // The same steps on a list that scrolls, to show that wrapping depends on what is visible and
  // not on the key.
  items = Numbered(10);  // four rows of ten: no wrap
  RunKeyCases({{"Up at the top", 1, {kUp}, 1}, {"Down at the bottom", 10, {kDown}, 10}}, console,
              PickScroller);
}

TEST_F(PickListTest, ScrollingShowsTheHintWithItsArrows) {
  items = Numbered(10);
  // The highlight goes 2, 3, 4, 5, 10, 6. The first three Downs stay inside the view of items 1 to
  // 4; the fourth is the first that scrolls, which is why Show(4) is looked at next.
  console.PushKeys(
      {key::kDown, key::kDown, key::kDown, key::kDown, key::kEnd, key::kPgUp, key::kEnter});
  std::uint16_t choice = 1;
  ASSERT_TRUE(Scroller(choice));
  EXPECT_EQ(choice, 6);

  console.Show(0);
  EXPECT_EQ(ScreenText(6, 10, 30), "│Item 01            │");
  EXPECT_EQ(ScreenText(9, 10, 30), "│Item 04            │");
  EXPECT_EQ(ScreenText(10, 10, 30), "╘═════  ↓ for more ═╛");
  EXPECT_EQ(ScreenText(11, 10, 30), std::string(21, ' '));
  EXPECT_EQ(AttrText(10, 16, 18), "07 07 07") << "the hint in the frame attribute";

  console.Show(4);  // Item 05 scrolled in at the bottom row
  EXPECT_EQ(ScreenText(6, 11, 17), "Item 02");
  EXPECT_EQ(ScreenText(9, 11, 17), "Item 05");
  EXPECT_EQ(AttrText(9, 11, 11), "70");
  EXPECT_EQ(ScreenText(10, 10, 30), "╘═════ ↑↓ for more ═╛");

  console.Show(5);  // End
  EXPECT_EQ(ScreenText(6, 11, 17), "Item 07");
  EXPECT_EQ(ScreenText(9, 11, 17), "Item 10");
  // The hint shows an arrow just for a direction with more items: down alone at the start, both in
  // the middle, up alone at the end. The missing arrow leaves a blank, so the words do not shift.
  EXPECT_EQ(ScreenText(10, 10, 30), "╘═════ ↑  for more ═╛");

  console.Show(6);  // PgUp: view and highlight a page up, the highlight keeps its row
  EXPECT_EQ(ScreenText(6, 11, 17), "Item 03");
  EXPECT_EQ(ScreenText(9, 11, 17), "Item 06");
  EXPECT_EQ(AttrText(9, 11, 11), "70");
}

TEST_F(PickListTest, ItemsAreCutToTheInsideWidth) {
  items = {"A very long item text that will not fit", "Short"};
  console.PushKey(key::kEnter);
  std::uint16_t choice = 2;
  // Columns 10 to 20 leave nine cells inside, so the long text ends at "A very lo". Two items also
  // pull the bottom frame from row 12 up to row 8.
  ASSERT_TRUE(PickFromList(ItemText, 2, 10, 5, 20, 12, true, kColours, "", choice));
  console.Show(0);
  EXPECT_EQ(ScreenText(6, 9, 21), " │A very lo│ ");
  EXPECT_EQ(ScreenText(7, 9, 21), " │Short    │ ");
  EXPECT_EQ(ScreenText(8, 9, 21), " ╘═════════╛ ");
}

// The type-ahead search, TypeAhead = 1.
TEST_F(PickListTest, TypeAheadFindsItemsFromTheHighlightOnward) {
  items = {"Apple", "  banana", "Cherry", "Blueberry", "avocado", "Quit"};
  TypeAhead = 1;
  using namespace key;
  // A search starts at the highlighted item and goes round past the end: from item 5, 'b' passes 6
  // and 1 and stops at 2. A letter that extends the prefix to something unmatched drops the whole
  // prefix, so after 'b' and 'x' the 'a' searches alone and finds avocado. The last case tells a
  // kept prefix from a dropped one: "bl" would find Blueberry, but 'l' alone finds nothing and the
  // highlight stays on 3.
  RunKeyCases(
      {
          {"leading blanks are ignored", 1, {'b'}, 2},
          {"case is ignored", 1, {'B', 'L'}, 4},
          {"the prefix grows", 1, {'c', 'h'}, 3},
          {"from the highlighted item onward", 3, {'a'}, 5},
          {"the highlighted item itself counts", 5, {'A'}, 5},
          {"round from item 1", 6, {'a'}, 1},
          {"round, then onward", 5, {'b'}, 2},
          {"Quit", 1, {'q'}, 6},
          {"no match drops the prefix", 1, {'x', 'c'}, 3},
          {"a miss keeps the highlight", 3, {'z'}, 3},
          {"a miss after a hit starts afresh", 1, {'b', 'x', 'a'}, 5},
          {"a move key ends the prefix", 1, {'b', kDown, 'l'}, 3},
      },
      console, PickAllVisible);
}

TEST_F(PickListTest, TypeAheadPrefixIsShownAndHoldsSixteenCharacters) {
  // The first two items share 16 characters and differ in the 17th. If the prefix took the final
  // X, the pick would end on item 2.
  items = {"abcdefghijklmnopq", "abcdefghijklmnopX", "Zebra"};
  TypeAhead = 1;
  console.PushText("abcdefghijklmnopX");
  console.PushKey(key::kEnter);
  std::uint16_t choice = 3;
  ASSERT_TRUE(PickFromList(ItemText, 3, 10, 5, 50, 20, true, kColours, "", choice));
  EXPECT_EQ(choice, 1) << "the 17th character does not extend the prefix";
  console.Show(2);
  EXPECT_EQ(ScreenText(9, 10, 50), "╘═ab════════════════════════════════════╛");
  EXPECT_EQ(AttrText(9, 12, 13), "0F 0F") << "the prefix in the header attribute";
  console.Show(17);
  EXPECT_EQ(ScreenText(9, 10, 50), "╘═abcdefghijklmnop══════════════════════╛");

  // A miss clears the prefix from the frame.
  console.Reset();
  // The z finds Zebra and the x misses. No ending key is queued, so the pick ends as an escape
  // once the queue is empty, and the highlight, still on Zebra, is written back as 3.
  console.PushText("zx");
  std::uint16_t again = 1;
  ASSERT_TRUE(PickFromList(ItemText, 3, 10, 5, 50, 20, true, kColours, "", again));
  console.Show(1);
  EXPECT_EQ(ScreenText(9, 10, 13), "╘═z═");
  console.Show(2);
  EXPECT_EQ(ScreenText(9, 10, 13), "╘═══");
  EXPECT_EQ(again, 3);
  EXPECT_EQ(PickEndCommand, kPickEscape);
}

TEST_F(PickListTest, TypeAheadPrefixSitsBesideTheHint) {
  items = Numbered(10);
  TypeAhead = 1;
  // Up to "item 0" the first item matches; the 7 then moves the highlight to item 7. No ending key
  // follows, so the pick ends as an escape and still reports the item.
  console.PushText("item 07");
  std::uint16_t choice = 1;
  ASSERT_TRUE(Scroller(choice));
  EXPECT_EQ(choice, 7);
  // All seven characters are typed by now, but just the last three, " 07", fit in front of the
  // hint.
  console.Show(7);
  EXPECT_EQ(ScreenText(10, 10, 30), "╘═ 07═ ↑↓ for more ═╛")
      << "the prefix's end where room is short";
}

TEST_F(PickListTest, AlternateColoursFollowTheMark) {
  items = {"One", "Two", "Three", "Four"};
  // Starting on item 2, the two Downs take the highlight over a second marked item and on to an
  // unmarked one, so all four mixes of marked and highlighted occur.
  marked = {2, 3};
  console.PushKeys({key::kDown, key::kDown, key::kEnter});
  std::uint16_t choice = 2;
  ASSERT_TRUE(Menu(choice, kDistinct));
  console.Show(0);
  EXPECT_EQ(AttrText(11, 25, 27), "1E 17 17") << "frame, then the window attribute";
  EXPECT_EQ(AttrText(12, 26, 27), "2B 2B") << "marked and highlighted: alternate selected";
  EXPECT_EQ(AttrText(13, 26, 27), "1A 1A") << "marked: alternate normal";
  EXPECT_EQ(AttrText(14, 26, 27), "17 17") << "the mark is cleared after each item";
  console.Show(1);
  EXPECT_EQ(AttrText(12, 26, 27), "1A 1A");
  EXPECT_EQ(AttrText(13, 26, 27), "2B 2B");
  console.Show(2);
  EXPECT_EQ(AttrText(13, 26, 27), "1A 1A");
  EXPECT_EQ(AttrText(14, 26, 27), "70 70") << "unmarked and highlighted: selected";
  // The mark is a global, so one left set would colour the first item of the next list.
  EXPECT_FALSE(AltColourMark);
}

TEST_F(PickListTest, TypeAheadSearchClearsTheMark) {
  // The search reads item 3, which sets the mark, and finds item 4. Item 1,
  // drawn next without its highlight, must not inherit the mark.
  items = {"One", "Two", "Three", "Four"};
  marked = {3};
  TypeAhead = 1;
  console.PushKey('f');
  std::uint16_t choice = 1;
  ASSERT_TRUE(Menu(choice, kDistinct));
  EXPECT_EQ(choice, 4);
  // After the one letter: item 1 has lost the highlight and item 4 has it, both drawn after the
  // search had called ItemText for the marked item 3.
  console.Show(1);
  EXPECT_EQ(AttrText(11, 26, 27), "17 17");
  EXPECT_EQ(AttrText(14, 26, 27), "70 70");
}

// Three item columns, laid out row by row: line 1 holds items 1 to 3.
TEST_F(PickListTest, SeveralColumnsSideBySide) {
  items = Numbered(10);
  // Ten items in three columns make four lines, the last holding item 10 alone.
  PickColumns = 3;
  console.PushKey(key::kEnter);
  std::uint16_t choice = 5;
  ASSERT_TRUE(Menu(choice));
  console.Show(0);
  EXPECT_EQ(ScreenText(10, 25, 55), "╒════════Quorvel v1.1═════════╕");
  EXPECT_EQ(ScreenText(11, 25, 55), "│Item 01  Item 02  Item 03    │");
  EXPECT_EQ(ScreenText(12, 25, 55), "│Item 04  Item 05  Item 06    │");
  EXPECT_EQ(ScreenText(13, 25, 55), "│Item 07  Item 08  Item 09    │");
  EXPECT_EQ(ScreenText(14, 25, 55), "│Item 10                      │");
  EXPECT_EQ(ScreenText(15, 25, 55), "╘═════════════════════════════╛") << "four lines of items";
  // The 29 inside cells give each column nine, with two left over at the right. Item 5 is in the
  // second column, cells 35 to 43, so the dump from 34 to 44 shows one unlit cell on either side.
  EXPECT_EQ(AttrText(12, 34, 44), "07 70 70 70 70 70 70 70 70 70 07") << "one column's width";

  using namespace key;
  // Left and Right follow the item numbers across line ends; Up and Down move by three. A short
  // last line is treated differently each way: Down from 8 would be 11 and settles on the last
  // item, 10, while Up from 2 finds no second column in the last line and takes 8 in the line
  // above it.
  RunKeyCases(
      {
          {"Right", 1, {kRight}, 2},
          {"Right to the next line", 3, {kRight}, 4},
          {"Ctrl-D", 3, {Ctrl('D')}, 4},
          {"Left to the line before", 4, {kLeft}, 3},
          {"Ctrl-S", 2, {Ctrl('S')}, 1},
          {"Down keeps the column", 2, {kDown}, 5},
          {"Up keeps the column", 9, {kUp}, 6},
          {"Down onto a shorter last line", 8, {kDown}, 10},
          {"Down wraps to the first line", 10, {kDown}, 1},
          {"Up wraps, same column", 2, {kUp}, 8},
          {"Up wraps to the last line", 1, {kUp}, 10},
          {"Right wraps", 10, {kRight}, 1},
          {"Left wraps", 1, {kLeft}, 10},
          {"Home", 9, {kHome}, 1},
          {"End", 2, {kEnd}, 10},
      },
      console, [](std::uint16_t& c) {
        // Without captures the lambda converts to the function pointer that RunKeyCases takes.
        return PickFromList(ItemText, 10, 25, 10, 55, 16, true, kColours, "", c);
      });
}

TEST_F(PickListTest, SeveralColumnsScrollByLines) {
  items = Numbered(10);
  PickColumns = 2;  // five lines in four rows
  console.PushKeys({key::kEnd, key::kEnter});
  std::uint16_t choice = 1;
  ASSERT_TRUE(Scroller(choice));
  EXPECT_EQ(choice, 10);
  console.Show(1);
  EXPECT_EQ(ScreenText(6, 10, 30), "│Item 03  Item 04   │");
  EXPECT_EQ(ScreenText(9, 10, 30), "│Item 09  Item 10   │");
  EXPECT_EQ(ScreenText(10, 10, 30), "╘═════ ↑  for more ═╛");
}

TEST_F(PickListTest, MouseClicksHighlightSelectAndEscape) {
  items = {"One", "Two", "Three", "Four"};
  MouseOn();
  // Rows 11 to 14 (0-based 10 to 13) hold the items.
  console.PushMouse(MouseButton::kLeft, 12, 30);
  console.PushMouse(MouseButton::kLeft, 12, 30);
  std::uint16_t choice = 1;
  ASSERT_TRUE(Menu(choice));
  EXPECT_EQ(choice, 3);
  EXPECT_EQ(PickEndCommand, kPickSelect);
  console.Show(1);
  EXPECT_EQ(AttrText(13, 26, 27), "70 70") << "the first click only highlights";
  EXPECT_EQ(console.RanDry(), 0);

  // An ignored click also ends in kPickEscape, because the queue is then empty. ran_dry tells the
  // two apart: 0 when the right button ended the pick itself, 1 when a click on the frame or
  // outside did nothing.
  struct {
    const char* name;
    MouseButton button;
    int row, column;  // 0-based
    std::uint16_t choice;
    std::uint8_t end;
    int ran_dry;
  } cases[] = {
      {"click on the highlighted item", MouseButton::kLeft, 10, 40, 1, kPickSelect, 0},
      {"right button anywhere", MouseButton::kRight, 0, 0, 1, kPickEscape, 0},
      {"right button on an item", MouseButton::kRight, 12, 30, 1, kPickEscape, 0},
      {"on the frame", MouseButton::kLeft, 12, 24, 1, kPickEscape, 1},
      {"outside the window", MouseButton::kLeft, 20, 30, 1, kPickEscape, 1},
  };
  for (auto c : cases) {
    console.Reset();
    // Given again after each Reset; the list's own switch stays on from MouseOn.
    console.SetHasMouse(true);
    console.PushMouse(c.button, c.row, c.column);
    choice = 1;
    ASSERT_TRUE(Menu(choice));
    EXPECT_EQ(choice, c.choice) << c.name;
    EXPECT_EQ(PickEndCommand, c.end) << c.name;
    EXPECT_EQ(console.RanDry(), c.ran_dry) << c.name;
  }
}

TEST_F(PickListTest, MouseIsIgnoredWithoutDriverOrUntilEnabled) {
  items = {"One", "Two", "Three", "Four"};
  // A mouse that appears later does not switch the list's mouse on by itself. Had the clicks
  // counted, the right button would have ended the pick as an escape before Enter selected item 1.
  EnableListMouse();  // no mouse: stays off
  EXPECT_FALSE(ListMouseEnabled);
  console.SetHasMouse(true);
  console.PushMouse(MouseButton::kRight, 10, 30);
  console.PushMouse(MouseButton::kLeft, 12, 30);
  console.PushKey(key::kEnter);
  std::uint16_t choice = 1;
  ASSERT_TRUE(Menu(choice));
  EXPECT_EQ(choice, 1);
  EXPECT_EQ(PickEndCommand, kPickSelect);
}

TEST_F(PickListTest, ScrollBarReplacesTheHintAndScrolls) {
  items = Numbered(10);
  MouseOn();
  // Right frame column 30 (0-based 29), inside rows 6 to 9 (0-based 5 to 8).
  console.PushMouse(MouseButton::kLeft, 8, 29);  // down arrow
  // Each press on the down arrow moves the view by one line: the top item goes 1, 2, 3, 4, and the
  // up arrow brings it back to 3. The highlight is pushed along to item 4 and stays on it, now in
  // the second row, so Enter returns 4.
  console.PushMouse(MouseButton::kLeft, 8, 29);
  console.PushMouse(MouseButton::kLeft, 8, 29);
  console.PushMouse(MouseButton::kLeft, 5, 29);  // up arrow
  console.PushKey(key::kEnter);
  std::uint16_t choice = 1;
  ASSERT_TRUE(Scroller(choice));
  EXPECT_EQ(choice, 4);

  console.Show(0);
  EXPECT_EQ(ScreenText(6, 10, 30), "│Item 01            ↑");
  EXPECT_EQ(ScreenText(7, 30, 30), "■");
  EXPECT_EQ(ScreenText(8, 30, 30), "▒");
  EXPECT_EQ(ScreenText(9, 10, 30), "│Item 04            ↓");
  EXPECT_EQ(ScreenText(10, 10, 30), "╘═══════════════════╛") << "no hint while the bar shows";
  console.Show(1);
  EXPECT_EQ(ScreenText(6, 11, 17), "Item 02");
  EXPECT_EQ(AttrText(6, 11, 11), "70") << "the highlight goes along where the view leaves it";
  console.Show(3);
  EXPECT_EQ(ScreenText(6, 11, 17), "Item 04");
  // The arrows take the first and last inside rows, leaving rows 7 and 8 as the track; the thumb
  // has moved down from one to the other.
  EXPECT_EQ(ScreenText(7, 30, 30), "▒");
  EXPECT_EQ(ScreenText(8, 30, 30), "■");
  console.Show(4);
  EXPECT_EQ(ScreenText(6, 11, 17), "Item 03");
  EXPECT_EQ(ScreenText(9, 11, 17), "Item 06");
  EXPECT_EQ(AttrText(7, 11, 11), "70") << "the highlight keeps its item while in view";

  // The track below the thumb pages down; an item click still works.
  console.Reset();
  console.SetHasMouse(true);
  // Row 7 from 0 is the track cell under the thumb, so the view pages from items 1 to 4 to items 5
  // to 8. The second inside row then shows item 6, which one press highlights and the next
  // selects.
  console.PushMouse(MouseButton::kLeft, 7, 29);
  console.PushMouse(MouseButton::kLeft, 6, 15);
  console.PushMouse(MouseButton::kLeft, 6, 15);
  choice = 1;
  ASSERT_TRUE(Scroller(choice));
  EXPECT_EQ(choice, 6);

  // Scroll bar not allowed: the hint stays.
  ListScrollBarAllowed = false;
  console.Reset();
  console.SetHasMouse(true);
  // The cell where the down arrow would be. With the bar not allowed it is plain frame, so the
  // press is ignored and the pick ends when the queue is empty.
  console.PushMouse(MouseButton::kLeft, 8, 29);
  choice = 1;
  ASSERT_TRUE(Scroller(choice));
  console.Show(0);
  EXPECT_EQ(ScreenText(9, 30, 30), "│");
  EXPECT_EQ(ScreenText(10, 10, 30), "╘═════  ↓ for more ═╛");
  console.Show(1);
  EXPECT_EQ(ScreenText(6, 11, 17), "Item 01") << "a click on the plain frame does nothing";
}

TEST_F(PickListTest, NoScrollBarForAListThatFits) {
  items = {"One", "Two"};
  MouseOn();
  console.PushKey(key::kEnter);
  std::uint16_t choice = 1;
  // The mouse is on and the bar allowed, yet two items need no scrolling, so the right frame stays
  // a plain line.
  ASSERT_TRUE(Menu(choice));
  console.Show(0);
  EXPECT_EQ(ScreenText(11, 55, 55), "│");
  EXPECT_EQ(ScreenText(12, 55, 55), "│");
}

class PickInWindowTest : public PickListTest {
 protected:
  void SetUp() override {
    // Has to come first: it closes all windows and makes the console active, so the window is
    // created after it. The window is not closed here; the base class's TearDown does that.
    PickListTest::SetUp();
    items = Numbered(20);
    ASSERT_TRUE(CreateWindow(window, {.outer = {.left = 1, .top = 2, .right = 30, .bottom = 8},
                                      .framed = true,
                                      .header_attr = 0x0F,
                                      .header = "Files"}));
    ASSERT_TRUE(ShowWindow(window));  // inside rows 3 to 7
  }
  bool Pick(bool clear_highlight, std::uint16_t& choice, std::uint16_t& row) {
    return PickInWindow(window, ItemText, 20, kColours, clear_highlight, choice, row);
  }
  // Column 2 is the first cell inside the frame, and the selected colour 70 there marks a
  // highlighted row. The count catches a second highlight left behind as well as a missing one.
  int HighlightedRows() {
    int n = 0;
    for (int r = 3; r <= 7; ++r) n += AttrText(r, 2, 2) == "70";
    return n;
  }
  Window window = nullptr;
};

TEST_F(PickInWindowTest, ChoiceAndRowSurviveFromOnePickToTheNext) {
  // Seven Downs lead from item 1 to 8. Five rows are visible, so the view ends on items 4 to 8
  // with the highlight in row 5, counted from 1 inside the window.
  for (int i = 0; i < 7; ++i) console.PushKey(key::kDown);
  console.PushKey(key::kEnter);
  std::uint16_t choice = 1, row = 1;
  ASSERT_TRUE(Pick(false, choice, row));
  EXPECT_EQ(choice, 8);
  EXPECT_EQ(row, 5);
  EXPECT_EQ(PickEndCommand, kPickSelect);
  EXPECT_EQ(ScreenText(3, 2, 8), "Item 04");
  EXPECT_EQ(AttrText(7, 2, 3), "70 70") << "the highlight stays";
  EXPECT_EQ(WindowCount(), 1);

  ResetVideo();  // the next pick draws everything again
  console.PushKeys({key::kUp, key::kEsc});
  // choice and row come from the first pick, so the view starts at item 4 again. Up then moves
  // within it to item 7 in row 4, without scrolling.
  ASSERT_TRUE(Pick(true, choice, row));
  EXPECT_EQ(choice, 7);
  EXPECT_EQ(row, 4);
  EXPECT_EQ(PickEndCommand, kPickEscape);
  EXPECT_EQ(ScreenText(3, 2, 8), "Item 04");
  EXPECT_EQ(ScreenText(7, 2, 8), "Item 08");
  EXPECT_EQ(HighlightedRows(), 0) << "cleared at the end";
}

TEST_F(PickInWindowTest, RowPlacesTheView) {
  // The first visible item is choice - row + 1, held to the range 1 to 16 for 20 items in five
  // rows. 8 in row 2 gives 7. 3 in row 5 would give -1 and becomes 1, so the row comes back as 3.
  // 20 in row 1 would leave blank rows and becomes 16, with row 5 coming back.
  struct {
    std::uint16_t choice, row;
    const char* first_visible;
    std::uint16_t row_out;
  } cases[] = {
      {8, 2, "Item 07", 2},  {8, 5, "Item 04", 5},
      {3, 1, "Item 03", 1},  {3, 5, "Item 01", 3},  // the row lies above item 1: just far enough
      {12, 0, "Item 08", 5},                        // no row: scroll just far enough from the top
      {20, 1, "Item 16", 5},                        // no blank rows after the last item
      {25, 3, "Item 01", 1},                        // choice above the count: item 1
  };
  for (auto c : cases) {
    console.Reset();
    console.PushKey(key::kEnter);
    std::uint16_t choice = c.choice, row = c.row;
    ASSERT_TRUE(Pick(false, choice, row));
    EXPECT_EQ(ScreenText(3, 2, 8), c.first_visible) << c.choice << "/" << c.row;
    EXPECT_EQ(row, c.row_out) << c.choice << "/" << c.row;
    EXPECT_EQ(HighlightedRows(), 1);
  }
}

TEST_F(PickInWindowTest, EmptyListOrWindowNotCurrentReturnsAtOnce) {
  // Like choice and row, this has to come through both refused picks unchanged.
  PickEndCommand = 55;
  std::uint16_t choice = 4, row = 2;
  console.PushKey(key::kEnter);
  EXPECT_FALSE(PickInWindow(window, ItemText, 0, kColours, false, choice, row));
  Window other = nullptr;
  ASSERT_TRUE(CreateWindow(other, {.outer = {.left = 40, .top = 2, .right = 60, .bottom = 8},
                                   .framed = true,
                                   .header_attr = 0x0F}));
  // Showing the second window makes it the current one, so a pick in the fixture's window, though
  // still shown, is refused.
  ASSERT_TRUE(ShowWindow(other));
  EXPECT_FALSE(Pick(false, choice, row)) << "not the current window";
  EXPECT_EQ(choice, 4);
  EXPECT_EQ(row, 2);
  EXPECT_EQ(PickEndCommand, 55);
  EXPECT_FALSE(console.Empty());
}

TEST_F(PickInWindowTest, DrawListInWindowShowsItemsWithoutHighlight) {
  Window hidden = nullptr;
  ASSERT_TRUE(CreateWindow(hidden, {.outer = {.left = 40, .top = 2, .right = 60, .bottom = 6},
                                    .framed = true,
                                    .header_attr = 0x0F,
                                    .header = "Other"}));
  // Item 10 asked for in row 2 puts item 9 in row 1, and the three inside rows end with item 11.
  // Items lie on both sides, so the hint has both arrows.
  ASSERT_TRUE(DrawListInWindow(hidden, ItemText, 20, kColours, 10, 2));
  EXPECT_TRUE(hidden->shown) << "shown when it was not";
  EXPECT_EQ(ScreenText(3, 40, 60), "│Item 09            │");
  EXPECT_EQ(ScreenText(5, 40, 60), "│Item 11            │");
  EXPECT_EQ(ScreenText(6, 40, 60), "╘═════ ↑↓ for more ═╛");
  for (int r = 3; r <= 5; ++r) EXPECT_EQ(AttrText(r, 41, 41), "07");
  // A snapshot is taken at a wait for a key, so none at all means that drawing did not wait.
  EXPECT_EQ(console.snapshots.size(), 0u) << "no key is read";
  EXPECT_FALSE(DrawListInWindow(nullptr, ItemText, 20, kColours, 1, 1));
}

}  // namespace
