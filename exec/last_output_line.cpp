#include "last_output_line.h"

#include "child_pump.h"

namespace exec {

namespace {

platform::String current_line;
platform::String last_line;
bool last_line_after_stop = false;
// A carriage return has been seen: the next character starts the line over.
// Kept pending so that CR LF, and a CR at the very end, keep the line.
bool line_restarts = false;

platform::String WithoutTrailingBlanks(const platform::String& line) {
  std::size_t length = line.Length();
  while (length > 0 && line.Byte(length - 1) == ' ') --length;
  return line.View().substr(0, length);
}

void EndLine() {
  platform::String trimmed = WithoutTrailingBlanks(current_line);
  if (!trimmed.Empty()) {
    last_line = trimmed;
    last_line_after_stop = platform::StopAsked();
  }
  current_line = "";
  line_restarts = false;
}

}  // namespace

void ForgetOutputLines() {
  current_line = "";
  last_line = "";
  last_line_after_stop = false;
  line_restarts = false;
}

void NoteOutput(const std::uint8_t* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    std::uint8_t ch = bytes[i];
    switch (ch) {
      case 0x07:  // bell: nothing shown
        break;
      case 0x0A:
        EndLine();
        break;
      case 0x0D:
        line_restarts = true;
        break;
      case 0x08:
        if (!line_restarts && !current_line.Empty()) {
          current_line = current_line.View().substr(0, current_line.Length() - 1);
        }
        break;
      default:
        if (line_restarts) {
          current_line = "";
          line_restarts = false;
        }
        current_line += static_cast<char>(ch == 0x09 ? ' ' : ch);
        break;
    }
  }
}

platform::String LastOutputLine() {
  platform::String trimmed = WithoutTrailingBlanks(current_line);
  return trimmed.Empty() ? last_line : trimmed;
}

bool LastLineSaidOnStopping() {
  return last_line_after_stop && WithoutTrailingBlanks(current_line).Empty() && !last_line.Empty();
}

}  // namespace exec
