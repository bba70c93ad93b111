#pragma once
// Moving the highlight and the view of a pick list. None of these draws:
// the pick loop redraws what changed.

#include "pick_keys.h"
#include "pick_view.h"

namespace platform {

// Up, Down, Left, Right, PgUp, PgDn, Home and End. A list wraps from its
// last item to its first and back only when all of it is visible.
void ApplyMove(PickView& view, PickKey move);

// Scrolls the view by lines (the mouse scroll bar's arrows), taking the
// highlight along where it would leave the view.
void ScrollLines(PickView& view, int delta);

// The type-ahead search: extends the prefix by ch (at most 16 characters)
// and highlights the first item, from the highlighted one onward and then
// round from item 1, whose text without its leading blanks begins with the
// prefix, ignoring case. When none does, the prefix is dropped.
void TypeAheadSearch(PickView& view, std::uint8_t ch);

}  // namespace platform
