#include "pick_list.h"

#include "help_hook.h"
#include <algorithm>

#include "console.h"
#include "pick_keys.h"
#include "pick_moves.h"
#include "pick_mouse.h"
#include "pick_view.h"

namespace platform {

std::uint8_t PickEndCommand = 0;
std::uint8_t TypeAhead = 0;
std::uint8_t PickColumns = 1;
bool AltColourMark = false;
bool ListMouseEnabled = false;
bool ListScrollBarAllowed = true;

// Without a mouse driver there is nothing to switch on.
void EnableListMouse() {
  if (ActiveConsole().HasMouse()) ListMouseEnabled = true;
}

namespace {

// Redraws what a step changed: the whole inside after a scroll, otherwise
// the items that lost and gained the highlight; then the frame decorations.
void Redraw(const PickView& view, int old_choice, int old_top) {
  if (view.top_line != old_top) {
    DrawAllItems(view, true);
  } else if (view.choice != old_choice) {
    DrawItem(view, old_choice, false);
    DrawItem(view, view.choice, true);
  }
  DrawDecorations(view);
  BringIntoView(view);
}

// One step of the pick from one event: kSelect or kEscape end it.
PickKey Step(PickView& view, const InputEvent& event, bool& ctrl_q_pending) {
  if (event.kind == InputEvent::Kind::kMouse) {
    if (!ListMouseActive()) return PickKey::kNone;
    ctrl_q_pending = false;
    view.prefix = "";
    return ApplyMousePress(view, event);
  }
  std::uint8_t typed = 0;
  PickKey key = DecodePickKey(event.key, ctrl_q_pending, typed);
  if (key == PickKey::kCharacter) {
    if (TypeAhead == 1) TypeAheadSearch(view, typed);
    return PickKey::kNone;
  }
  // Any other key ends the search: the next character starts a new prefix.
  view.prefix = "";
  if (key == PickKey::kHelp) {
    // Its window comes and goes over the pick's, which is then current again.
    ShowHelp(PickHelpTopic);
    return PickKey::kNone;
  }
  if (key != PickKey::kSelect && key != PickKey::kEscape) ApplyMove(view, key);
  return key;
}

// Runs a pick over a view whose window is on the screen; sets the end command.
void RunPick(PickView& view) {
  DrawAllItems(view, true);
  DrawDecorations(view);
  BringIntoView(view);
  bool ctrl_q_pending = false;
  for (;;) {
    int old_choice = view.choice;
    int old_top = view.top_line;
    PickKey key = Step(view, WaitEvent(), ctrl_q_pending);
    Redraw(view, old_choice, old_top);
    if (key == PickKey::kSelect || key == PickKey::kEscape) {
      PickEndCommand = key == PickKey::kSelect ? kPickSelect : kPickEscape;
      return;
    }
  }
}

}  // namespace

bool PickFromList(ItemTextFn item_text, std::uint16_t count, int left, int top, int right,
                  int bottom, bool framed, const ColourSet& colours, std::string_view header,
                  std::uint16_t& choice) {
  return PickFromList(item_text, count, left, top, right, bottom, framed, colours, header, "", choice);
}

bool PickFromList(ItemTextFn item_text, std::uint16_t count, int left, int top, int right,
                  int bottom, bool framed, const ColourSet& colours, std::string_view header,
                  std::string_view top_text, std::uint16_t& choice) {
  if (count == 0 || item_text == nullptr) return false;
  // The bottom comes up so that the inside has a row for each line of
  // items, never more rows than the given corners allow.
  int frame = framed ? 1 : 0;
  int given_rows = bottom - top + 1 - 2 * frame;
  int inside_width = right - left + 1 - 2 * frame;
  if (given_rows < 1 || inside_width < 1) return false;
  int columns = std::clamp<int>(PickColumns, 1, inside_width);
  int lines = (count + columns - 1) / columns;
  int rows = std::min(lines, given_rows);

  Window window = nullptr;
  if (!CreateWindow(window, {.outer = {left, top, right, top + rows - 1 + 2 * frame},
                             .framed = framed,
                             .window_attr = colours.window,
                             .frame_attr = colours.frame,
                             .header_attr = colours.header,
                             .header = header})) {
    return false;
  }
  SetTopFrameText(window, top_text);
  if (!ShowWindow(window)) {
    FreeWindow(window);
    return false;
  }
  PickView view;
  SetUpView(view, window, item_text, count, colours, choice, 0);
  RunPick(view);
  choice = static_cast<std::uint16_t>(view.choice);
  Window removed = RemoveTopWindow();
  FreeWindow(removed);
  return true;
}

bool DrawListInWindow(Window window, ItemTextFn item_text, std::uint16_t count,
                      const ColourSet& colours, std::uint16_t choice, std::uint16_t row) {
  if (window == nullptr || item_text == nullptr) return false;
  if (!window->shown && !ShowWindow(window)) return false;
  PickView view;
  SetUpView(view, window, item_text, count, colours, choice, row);
  DrawAllItems(view, false);
  DrawDecorations(view);
  BringIntoView(view);
  return true;
}

bool PickInWindow(Window window, ItemTextFn item_text, std::uint16_t count,
                  const ColourSet& colours, bool clear_highlight, std::uint16_t& choice,
                  std::uint16_t& row) {
  if (count == 0 || item_text == nullptr) return false;
  if (window == nullptr || !window->shown || CurrentWindow() != window) return false;
  PickView view;
  SetUpView(view, window, item_text, count, colours, choice, row);
  RunPick(view);
  if (clear_highlight) {
    DrawItem(view, view.choice, false);
    BringIntoView(view);
  }
  choice = static_cast<std::uint16_t>(view.choice);
  row = static_cast<std::uint16_t>(RowOfChoice(view));
  return true;
}

}  // namespace platform
