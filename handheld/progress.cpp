#include "progress.h"

#include <cstdio>

namespace handheld {

namespace {

// The console is the program's terminal (or a file); CR LF as a DOS program writes it.
void WriteLine(Progress& progress, const std::string& text, bool end_line) {
  std::string line = "\r" + text;
  if (text.size() < progress.width) line.append(progress.width - text.size(), ' ');
  if (end_line) line += "\r\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
  progress.width = text.size();
}

}  // namespace

Progress StartProgress(std::string label) {
  Progress progress;
  progress.label = std::move(label);
  return progress;
}

void ShowProgress(Progress& progress, std::uint64_t done, std::uint64_t total) {
  int percent = total == 0 ? 100 : static_cast<int>(done * 100 / total);
  if (percent == progress.shown_percent) return;
  progress.shown_percent = percent;
  char number[8];
  std::snprintf(number, sizeof number, "%3d%%", percent);
  WriteLine(progress, progress.label + " " + number, false);
}

void FinishProgress(Progress& progress, const std::string& text) { WriteLine(progress, text, true); }

void EndProgressLine(Progress& progress) {
  if (progress.width == 0) return;
  std::fwrite("\r\n", 1, 2, stdout);
  std::fflush(stdout);
  progress.width = 0;
}

}  // namespace handheld
