#include "progress.h"

#include <unistd.h>

#include <cstdio>

#include "last_words.h"

namespace handheld {

namespace {

// CR LF as a DOS program writes it; the carriage return that leads the
// line only on a terminal, where it puts the line over the one on show.
void WriteLine(Progress& progress, const std::string& text, bool end_line) {
  std::string line = progress.on_terminal ? "\r" + text : text;
  if (text.size() < progress.width) line.append(progress.width - text.size(), ' ');
  if (end_line) line += "\r\n";
  // A signal is taken as soon as the write returns: the line is marked open
  // before it is written, and closed after, so that the last words never
  // join a line on show (an extra line end is the worst a signal between
  // the two can bring).
  if (!end_line) MarkLineOpen(true);
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
  progress.width = end_line ? 0 : text.size();
  if (end_line) MarkLineOpen(false);
}

}  // namespace

std::string Bytes(std::uint64_t count) { return std::to_string(count) + (count == 1 ? " byte" : " bytes"); }

Progress StartProgress(std::string label) {
  Progress progress;
  progress.label = std::move(label);
  progress.on_terminal = isatty(STDOUT_FILENO) != 0;
  return progress;
}

void ShowProgress(Progress& progress, std::uint64_t done, std::uint64_t total) {
  if (!progress.on_terminal) return;
  // An empty file counts as complete, which also avoids a division by zero.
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
  MarkLineOpen(false);
}

protocol::ProgressFunction ShowOn(Progress& progress, std::chrono::milliseconds delay, Clock& clock) {
  return [&progress, delay, &clock](std::uint64_t done, std::uint64_t total) {
    ShowProgress(progress, done, total);
    if (delay.count() > 0 && done > 0) clock.Pause(delay);
  };
}

}  // namespace handheld
