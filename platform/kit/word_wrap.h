#pragma once
// Text broken into lines at its blanks, for the program's own messages:
// a reader takes in a message whole only when no word of it is cut.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The lines of text, the first at most first_width cells wide and each
// after it at most rest_width (the caller shows those indented). A line
// breaks at the last blank that lets it fit, and the blanks at a break are
// dropped; only a word longer than a whole line is broken inside, where the
// line ends. Empty text gives no line.
std::vector<std::string> WrapAtWords(std::string_view text, int first_width, int rest_width);

// text as whole lines to the standard output, wrapped at words to the
// current window's inside from the cursor's column on, ending the program
// with a run-time error when a write fails (as WriteLineOrDie does).
void WriteWrappedLineOrDie(std::string_view text);

}  // namespace platform
