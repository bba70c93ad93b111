#pragma once
// The kit's pick lists: a list of items in a window, moved through with the
// pick keys, the type-ahead search and the mouse, ended with select or escape.

#include <cstdint>
#include <string_view>

#include "short_string.h"
#include "windows.h"

namespace platform {

// The text of item n (from 1). May set AltColourMark.
using ItemTextFn = String (*)(std::uint16_t item);

// How the last pick ended.
constexpr std::uint8_t kPickSelect = 9;
constexpr std::uint8_t kPickEscape = 8;
extern std::uint8_t PickEndCommand;

// 0 off (at start), 1 on: typed characters extend a search prefix.
extern std::uint8_t TypeAhead;
// Number of item columns side by side in a pick window; 1 at start.
extern std::uint8_t PickColumns;
// Set by an item-text function: the item just returned is drawn in the
// alternate attributes. Cleared after each drawn item and after each search.
extern bool AltColourMark;

// Picks also read the mouse when the console has one.
void EnableListMouse();
extern bool ListMouseEnabled;
// The mouse scroll bar in a scrolling list's right frame column (allowed at start).
extern bool ListScrollBarAllowed;

bool PickFromList(ItemTextFn item_text, std::uint16_t count, int left, int top, int right,
                  int bottom, bool framed, const ColourSet& colours, std::string_view header,
                  std::uint16_t& choice);
// The same, with a second text for the pick window's top frame
// (SetTopFrameText), such as how many of the items a list shows.
bool PickFromList(ItemTextFn item_text, std::uint16_t count, int left, int top, int right,
                  int bottom, bool framed, const ColourSet& colours, std::string_view header,
                  std::string_view top_text, std::uint16_t& choice);
bool DrawListInWindow(Window window, ItemTextFn item_text, std::uint16_t count,
                      const ColourSet& colours, std::uint16_t choice, std::uint16_t row);
bool PickInWindow(Window window, ItemTextFn item_text, std::uint16_t count,
                  const ColourSet& colours, bool clear_highlight, std::uint16_t& choice,
                  std::uint16_t& row);

}  // namespace platform
