#include "last_output_line.h"

#include "child_pump.h"

namespace exec {

namespace {

std::string current_line;
std::string last_line;
bool last_line_after_stop = false;
// A carriage return has been seen: the next character starts the line over.
// Kept pending so that CR LF, and a CR at the very end, keep the line.
bool line_restarts = false;

std::string WithoutTrailingBlanks(const std::string& line) {
  std::size_t end = line.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : line.substr(0, end + 1);
}

void EndLine() {
  std::string trimmed = WithoutTrailingBlanks(current_line);
  if (!trimmed.empty()) {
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
        if (!line_restarts && !current_line.empty()) current_line.pop_back();
        break;
      default:
        if (line_restarts) {
          current_line = "";
          line_restarts = false;
        }
        if (current_line.size() < kMostLineBytes) current_line += static_cast<char>(ch == 0x09 ? ' ' : ch);
        break;
    }
  }
}

std::string LastOutputLine() {
  std::string trimmed = WithoutTrailingBlanks(current_line);
  return trimmed.empty() ? last_line : trimmed;
}

bool LastLineSaidOnStopping() {
  return last_line_after_stop && WithoutTrailingBlanks(current_line).empty() && !last_line.empty();
}

}  // namespace exec
