/*
 * Computes new values of choice and top_line for keys, scrolling and the type-ahead search. Moves
 * by key change the highlight first and then let the view follow, while line scrolling moves the
 * view first and pulls the highlight after it. Either way choice stays between 1 and count and its
 * line stays visible, which the drawing code relies on to show the highlight.
 */
#include "pick_moves.h"

#include <algorithm>
#include <string_view>

namespace platform {

namespace {

int ItemAt(const PickView& view, int line, int column) {
  return (line - 1) * view.columns + column + 1;
}

void Up(PickView& view) {
  if (view.choice - view.columns >= 1) {
    view.choice -= view.columns;
  } else if (AllVisible(view)) {
    // Round to the last line, in the same column where it reaches that far.
    int item = ItemAt(view, view.lines, ColumnOf(view, view.choice));
    // With 10 items in 4 columns, Up from item 3 aims at 11 on the last line; that does not exist,
    // so the highlight lands on 7, one line higher.
    view.choice = item <= view.count ? item : item - view.columns;
  }
}

void Down(PickView& view) {
  if (view.choice + view.columns <= view.count) {
    view.choice += view.columns;
  } else if (LineOf(view, view.choice) < view.lines) {
    view.choice = view.count;  // the last line is shorter
  } else if (AllVisible(view)) {
    view.choice = ColumnOf(view, view.choice) + 1;
  }
}

void Left(PickView& view) {
  if (view.choice > 1) {
    --view.choice;
  } else if (AllVisible(view)) {
    view.choice = view.count;
  }
}

void Right(PickView& view) {
  if (view.choice < view.count) {
    ++view.choice;
  } else if (AllVisible(view)) {
    view.choice = 1;
  }
}

// A page moves the view and the highlight together by the inside's height.
void Page(PickView& view, int direction) {
  int column = ColumnOf(view, view.choice);
  int line = std::clamp(LineOf(view, view.choice) + direction * view.height, 1, view.lines);
  view.top_line = std::clamp(view.top_line + direction * view.height, 1, LastTopLine(view));
  // The last line may be too short for the column; the last item is taken then.
  view.choice = std::min(view.count, ItemAt(view, line, column));
}

char Lower(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch + ('a' - 'A')) : ch; }

bool BeginsWith(std::string_view text, std::string_view prefix) {
  std::size_t start = text.find_first_not_of(' ');
  // Only the text loses its leading blanks, so a prefix that starts with a blank matches no item.
  if (start == std::string_view::npos) return prefix.empty();
  text.remove_prefix(start);
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (Lower(text[i]) != Lower(prefix[i])) return false;
  }
  return true;
}

}  // namespace

void ApplyMove(PickView& view, PickKey move) {
  bool one_column = view.columns == 1;
  switch (move) {
    case PickKey::kUp: Up(view); break;
    case PickKey::kDown: Down(view); break;
    case PickKey::kLeft: one_column ? Up(view) : Left(view); break;
    case PickKey::kRight: one_column ? Down(view) : Right(view); break;
    case PickKey::kPageUp: Page(view, -1); break;
    case PickKey::kPageDown: Page(view, +1); break;
    case PickKey::kHome:
      view.choice = 1;
      view.top_line = 1;
      break;
    case PickKey::kEnd:
      view.choice = view.count;
      view.top_line = LastTopLine(view);
      break;
    default: return;
  }
  ScrollToChoice(view);
}

void ScrollLines(PickView& view, int delta) {
  int column = ColumnOf(view, view.choice);
  view.top_line = std::clamp(view.top_line + delta, 1, LastTopLine(view));
  int line = std::clamp(LineOf(view, view.choice), view.top_line, view.top_line + view.height - 1);
  view.choice = std::min(view.count, ItemAt(view, line, column));
}

void TypeAheadSearch(PickView& view, std::uint8_t ch) {
  if (view.prefix.Length() >= view.prefix.kMaxLength) return;
  view.prefix += static_cast<char>(ch);
  bool found = false;
  // Starting with the highlighted item lets it stay put while it still matches a growing prefix.
  // From item 3 of 5 the order is 3, 4, 5, 1, 2.
  for (int k = 0; k < view.count && !found; ++k) {
    int item = (view.choice - 1 + k) % view.count + 1;
    String text = view.item_text(static_cast<std::uint16_t>(item));
    if (BeginsWith(text.View(), view.prefix.View())) {
      view.choice = item;
      found = true;
    }
  }
  // The item texts fetched here may have set the mark; left on, it would colour the next item
  // drawn.
  AltColourMark = false;
  if (found) {
    ScrollToChoice(view);
  } else {
    view.prefix = "";
  }
}

}  // namespace platform
