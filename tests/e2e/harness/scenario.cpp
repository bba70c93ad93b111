/*
 * Drives the program's menus through keys and screen checks, so that scenarios can share these
 * steps. Each function presses keys, waits for the text that proves the next window is up, and
 * mostly waits for the output to pause before typing on, since keys sent during a redraw could
 * reach the wrong window. The first wait that fails ends the function with its message and a
 * screen dump.
 */
#include "scenario.h"

namespace e2e {

namespace {

// A step that failed, with the screen it left.
testing::AssertionResult Failed(const testing::AssertionResult& step, const Terminal& term) {
  return testing::AssertionFailure() << step.message() << "\n" << term.Dump();
}

}  // namespace

testing::AssertionResult StartAtMainMenu(Terminal& term, const StartOptions& options) {
  if (auto step = term.Start(options); !step) return Failed(step, term);
  // The box sides and padding belong to the text, so the word Quit elsewhere on the screen does
  // not match.
  if (auto step = term.WaitFor("│Quit                         │"); !step) return Failed(step, term);
  if (auto step = term.WaitQuiet(); !step) return Failed(step, term);
  return testing::AssertionSuccess();
}

testing::AssertionResult BackAtMainMenu(Terminal& term, const std::string& list_title) {
  // Seeing the menu is not enough, because it could show while the list is still drawn; both
  // conditions are tested on the same screen.
  auto step = term.WaitFor(
      [&] { return term.Contains("│Quit                         │") && !term.Contains(list_title); },
      "the main menu alone");
  return step ? step : Failed(step, term);
}

testing::AssertionResult TransmitPicked(Terminal& term, const std::string& mask, const std::vector<Pick>& picks) {
  term.Press(Key::kHome);
  term.Press(Key::kEnter);
  if (auto step = term.WaitFor("═ " + mask + " ═"); !step) return Failed(step, term);
  if (auto step = term.WaitQuiet(); !step) return Failed(step, term);
  // The first pick is expected on screen row 2 and each further one a row lower, so the third is
  // looked for on row 4.
  int row = 2;
  for (const Pick& pick : picks) {
    term.Type(pick.typed);
    term.Press(Key::kEnter);
    // The added blank ends the name: a listed "A.TX" is not satisfied by "A.TXT".
    auto step = term.WaitFor(
        [&] { return term.Text(kListedNameColumn, row, 79, row).starts_with(pick.listed + " "); },
        pick.listed + " in the list");
    if (!step) return Failed(step, term);
    if (step = term.WaitQuiet(); !step) return Failed(step, term);
    ++row;
  }
  term.Press(Key::kEsc);
  if (auto step = term.WaitFor("│Transmit Files to Portfolio  │"); !step) return Failed(step, term);
  term.Press(Key::kEnter);
  return testing::AssertionSuccess();
}

testing::AssertionResult ReceiveFirst(Terminal& term, int count) {
  // No Home is pressed first, so the menu bar must still stand one item above the reception entry.
  term.Press(Key::kDown);
  term.Press(Key::kEnter);
  if (auto step = term.WaitFor("╒══Portfolio Files══╕"); !step) return Failed(step, term);
  if (auto step = term.WaitQuiet(); !step) return Failed(step, term);
  term.Press(Key::kEnter);
  // The first name was picked above, so a count of 3 makes two passes here, and a count of 0 still
  // picks one.
  for (int i = 2; i <= count; ++i) {
    term.Press(Key::kDown);
    term.Press(Key::kEnter);
  }
  term.Press(Key::kEsc);
  if (auto step = term.WaitFor("═══File Reception═══"); !step) return Failed(step, term);
  if (auto step = term.WaitQuiet(); !step) return Failed(step, term);
  // The confirmation opens on the item the picking ended on.
  term.Press(Key::kHome);
  term.Press(Key::kEnter);
  return testing::AssertionSuccess();
}

}  // namespace e2e
