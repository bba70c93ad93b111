// The last line a windowed run showed: what the reason of a failed transfer
// is taken from.

#include "last_output_line.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The helper clears the recorded output, feeds a string to NoteOutput in pieces and returns what
// LastOutputLine makes of it. The recorder keeps its state between calls, so ForgetOutputLines
// must come first or an earlier case would leak into the next. A chunk of zero means the whole
// string at once; with empty output the loop never runs, so a zero step does no harm.
std::string LastLineOf(const std::string& output, std::size_t chunk = 0) {
  exec::ForgetOutputLines();
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(output.data());
  if (chunk == 0) chunk = output.size();
  for (std::size_t at = 0; at < output.size(); at += chunk) {
    exec::NoteOutput(bytes + at, std::min(chunk, output.size() - at));
  }
  return exec::LastOutputLine();
}

TEST(LastOutputLine, IsTheLastLineAsTheUserReadsIt) {
  struct Case {
    const char* what;
    std::string output;
    std::string last_line;
  };
  // A carriage return starts the line afresh but must not lose text that a line feed then ends.
  // The shorter rewrite therefore gives just "gone", with no tail of the longer text, and a line
  // left blank falls back to the one before it.
  const Case cases[] = {
      {"nothing written", "", ""},
      {"one line, CR LF", "Sending A.TXT\r\n", "Sending A.TXT"},
      {"a line without its end", "first\r\nsecond", "second"},
      {"progress rewritten, then the failure",
       "\rSending BIG.BIN   0%\rSending BIG.BIN  40%\r\nBIG.BIN not stored: the disk is full\r\n",
       "BIG.BIN not stored: the disk is full"},
      {"progress left as it stood", "\rReceiving A.TXT  10%\rReceiving A.TXT  55%", "Receiving A.TXT  55%"},
      {"a shorter rewrite padded with blanks", "\rWaiting for the handheld\rgone          \r\n", "gone"},
      {"blank lines after it", "handheld not responding\r\n\r\n   \r\n", "handheld not responding"},
      {"a line rewritten with blanks only", "reason\r\nprogress 50%\r            \r", "reason"},
      {"bare LF ends a line too", "one\ntwo\n", "two"},
      {"backspaces take characters back", "Overwrite (Y/N)? Y\bN\r\n", "Overwrite (Y/N)? N"},
      {"a backspace at the line's start", "\r\bok\r\n", "ok"},
      {"bells show nothing, tabs a blank", "a\tb\a\r\n", "a b"},
      {"a line longer than a short string is whole", std::string(300, 'x') + "\r\n", std::string(300, 'x')},
      {"a line past the bound is cut", std::string(exec::kMostLineBytes + 10, 'x') + "\r\n",
       std::string(exec::kMostLineBytes, 'x')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LastLineOf(c.output), c.last_line) << c.what;
    // Single bytes part each CR from its LF, so the result must not depend on where the output is
    // split.
    EXPECT_EQ(LastLineOf(c.output, 1), c.last_line) << c.what << ", a byte at a time";
  }
}

TEST(LastOutputLine, ARunForgetsTheOneBefore) {
  EXPECT_EQ(LastLineOf("an earlier failure\r\n"), "an earlier failure");
  exec::ForgetOutputLines();
  EXPECT_EQ(exec::LastOutputLine(), "");
}

}  // namespace
