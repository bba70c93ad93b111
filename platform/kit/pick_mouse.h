#pragma once
// The mouse in a pick list: a left click on an item highlights it, or
// selects it when it is highlighted already; the right button escapes; the
// scroll bar's arrows scroll by a line and its track by a page.

#include "console.h"
#include "pick_keys.h"
#include "pick_view.h"

namespace platform {

// Applies one mouse press to the view. Answers kSelect or kEscape when the
// press ends the pick, kNone otherwise.
PickKey ApplyMousePress(PickView& view, const InputEvent& press);

}  // namespace platform
