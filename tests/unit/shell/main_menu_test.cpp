// The main menu and the mask editor on the headless console: the memory and
// window failures, and how a mask longer than the field meets the editor.

#include "main_menu.h"

#include <gtest/gtest.h>

#include "headless_console.h"
#include "heap.h"
#include "keys.h"
#include "windows.h"
#include "program_state.h"
#include "screen_text.h"

using namespace platform;
using testing_screen::ScreenText;

namespace {

// Windows, screen, queued keys, heap budget and program state are all global, so each test starts
// from the same values whatever ran before it.
class MainMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CloseAllWindows();
    ResetVideo();
    Headless().Clear();
    SetHeapBudget(kDefaultHeapBudget);
    state::QuitRequested = false;
    state::MenuChoice = 1;
    state::DirectoryMask = "*.*";
  }
  // Two tests leave the budget at 64; without this, code run after them would fail for want of
  // memory.
  void TearDown() override {
    SetHeapBudget(kDefaultHeapBudget);
    CloseAllWindows();
    Headless().Clear();
  }
};

TEST_F(MainMenuTest, WithoutMemoryForTheMenuTheRunEndsAfterTheMessage) {
  SetHeapBudget(64);
  shell::RunMainMenu();
  EXPECT_TRUE(state::QuitRequested);
  EXPECT_EQ(ScreenText(1, 1, 24), "Insufficent Memory Error");
  EXPECT_EQ(Headless().RanDry(), 0) << "no key was asked for";
}

TEST_F(MainMenuTest, WithoutMemoryForTheMaskWindowTheMaskStays) {
  SetHeapBudget(64);
  shell::EditDirectoryMask();
  EXPECT_EQ(ScreenText(1, 1, 12), "Window Error");
  EXPECT_EQ(state::DirectoryMask, "*.*");
  EXPECT_EQ(WindowCount(), 0);
}

// The mask is 3 + 72 + 4 characters and the field takes 64. Esc must leave the stored mask alone,
// not write back the shortened text.
TEST_F(MainMenuTest, ALongMaskIsEditedInTheFieldAndEscKeepsItWhole) {
  const std::string long_mask = "C:\\" + std::string(72, 'D') + "\\*.*";  // 79 characters
  state::DirectoryMask = long_mask;
  Headless().PushKey(key::kEsc);
  shell::EditDirectoryMask();
  EXPECT_EQ(state::DirectoryMask.Str(), long_mask);

  // Enter stores what the field holds: "C:\" and 61 of the D's, so the "\*.*" at the end is gone.
  Headless().PushKey(key::kEnter);
  shell::EditDirectoryMask();
  EXPECT_EQ(state::DirectoryMask.Str(), long_mask.substr(0, 64));
  EXPECT_EQ(WindowCount(), 0);
}

// A POSIX user's '/' becomes '\' where a mask enters the program: the
// path operations split only at '\' and ':', so C:/WORK/*.TXT would list
// C:\ and a file picked there would be another file.
TEST_F(MainMenuTest, SlashesInAMaskBecomeBackslashesWhereItEnters) {
  state::DirectoryMask = "C:/WORK/*.TXT";
  Headless().PushKey(key::kEnter);
  shell::EditDirectoryMask();
  EXPECT_EQ(state::DirectoryMask.Str(), "C:\\WORK\\*.TXT");

  // This mask is put straight into the state, past the conversion, so its slash shows whether Esc
  // writes anything back.
  Headless().PushKey(key::kEsc);
  state::DirectoryMask = "C:/KEPT";
  shell::EditDirectoryMask();
  EXPECT_EQ(state::DirectoryMask.Str(), "C:/KEPT") << "Esc changes nothing";

  // The list holds no program name, so the mask is its first entry. The array lives on this test's
  // stack, which is why the arguments are reset to none at the end.
  char argument[] = "A:/SUB/DIR/";
  char* arguments[] = {argument};
  state::SetArguments(1, arguments);
  state::TakeMaskFromArguments();
  EXPECT_EQ(state::DirectoryMask.Str(), "A:\\SUB\\DIR\\");
  EXPECT_EQ(std::string(argument), "A:/SUB/DIR/") << "the argument itself stays";
  state::SetArguments(0, nullptr);
}

TEST_F(MainMenuTest, MenuItemsAndTheMaskInTheThirdItem) {
  state::DirectoryMask = "A:\\*.TXT";
  EXPECT_EQ(shell::MainMenuText(1), "Transmit to Portfolio");
  EXPECT_EQ(shell::MainMenuText(2), "Receive from Portfolio");
  EXPECT_EQ(shell::MainMenuText(3), "Directory Mask : A:\\*.TXT");
  EXPECT_EQ(shell::MainMenuText(4), "Quit");
}

// The test never closes its window itself: ShutDown has to find it among the open ones, and the
// heap count of 0 shows that its memory went too.
TEST_F(MainMenuTest, ShutDownRemovesEveryWindowAndSignsOffAtTheCursor) {
  Window w = nullptr;
  ASSERT_TRUE(CreateWindow(w, {.outer = {.left = 10, .top = 5, .right = 30, .bottom = 10},
                               .framed = true,
                               .header = "left over"}));
  ASSERT_TRUE(ShowWindow(w));
  shell::ShutDown();
  EXPECT_EQ(WindowCount(), 0);
  EXPECT_EQ(ScreenText(1, 1, 12), "Quorvel v1.1");
  EXPECT_EQ(ScreenText(2).substr(0, 4), "Free");
  // ReadCursor counts rows from 0 and ScreenText from 1, so row 1 here is the terms line's own
  // row; a line end after it would give 2.
  std::uint8_t row, column;
  ReadCursor(row, column);
  EXPECT_EQ(row, 1) << "the terms line has no line end";
  EXPECT_EQ(HeapUsed(), 0u) << "and releases them";
}

}  // namespace
