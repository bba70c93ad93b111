#pragma once
// A note on a pick window's bottom frame: a text that the list's owner gives
// for the highlighted item (the host name behind a short name, say), drawn
// in the room that the type-ahead prefix and the " || for more " hint leave,
// and redrawn with every move of the highlight.

#include <cstdint>

#include "short_string.h"

namespace platform {

struct PickView;

// The note of item n (from 1) in code page 437; empty for none.
using ItemNoteFn = String (*)(std::uint16_t item);
// The note function of the picks that follow; nullptr (at start): no notes.
// Its owner sets it before its picks and puts the old one back after them,
// as with PickColumns.
extern ItemNoteFn PickItemNote;

// Draws the highlighted item's note, with a blank on either side, on the
// bottom frame from screen column first to last: whole when it fits, else
// cut and ended with "..."; nothing when there is no note or no room for
// one character and the dots.
void DrawPickNote(const PickView& view, int first, int last);

}  // namespace platform
