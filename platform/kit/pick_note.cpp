/*
 * For a framed window, asks the function in PickItemNote for the highlighted item's text and
 * writes it in the frame colour over the bottom frame line, between the columns the caller leaves
 * free.
 */
#include "pick_note.h"

#include <string_view>

#include "pick_view.h"
#include "video.h"

namespace platform {

ItemNoteFn PickItemNote = nullptr;

namespace {
constexpr std::string_view kCut = "...";
}  // namespace

void DrawPickNote(const PickView& view, int first, int last) {
  if (PickItemNote == nullptr || !view.window->framed) return;
  const String note = PickItemNote(static_cast<std::uint16_t>(view.choice));
  const int room = last - first + 1 - 2;  // less the blank on either side
  if (note.Empty() || room < 1) return;
  String shown = note;
  if (static_cast<int>(note.Length()) > room) {
    // A cut note keeps at least one character before the dots: with room 10 and 14 characters, 7
    // stay and the dots fill up the 10.
    if (room < static_cast<int>(kCut.size()) + 1) return;
    shown.Truncate(static_cast<std::size_t>(room) - kCut.size());
    shown += kCut;
  }
  const int row = view.window->outer.bottom;
  const std::uint8_t attr = view.window->frame_attr;
  PutWindowCell(view.window, row, first, Cell{' ', attr});
  for (std::size_t i = 0; i < shown.Length(); ++i) {
    PutWindowCell(view.window, row, first + 1 + static_cast<int>(i), Cell{shown.Byte(i), attr});
  }
  PutWindowCell(view.window, row, first + 1 + static_cast<int>(shown.Length()), Cell{' ', attr});
}

}  // namespace platform
