/*
 * Turns the value of FT_PORT into a PortChoice, and puts ports into words for messages and the
 * help. The forms themselves are not known here: parsing and help walk the rows in EveryPortKind's
 * order, so a new row is taken up without a change to these functions.
 */
#include "port_choice.h"

#include <vector>

#include "port_kinds.h"

namespace handheld {

namespace {

// ft --help's settings: the name, then what it is from this column on,
// in lines as wide as the help's others.
constexpr std::size_t kHelpColumn = 13;
constexpr std::size_t kHelpWidth = 84;

// Breaks at spaces and never inside a word. The name is padded, or cut, to 12 characters and each
// word brings its own space, so text starts after 13; the first word stays beside the name however
// long it is.
std::string Wrapped(std::string_view name, std::string_view text) {
  std::string lines;
  std::string line = std::string(name);
  line.resize(kHelpColumn - 1, ' ');
  bool first_word = true;
  while (!text.empty()) {
    std::size_t space = text.find(' ');
    std::string_view word = text.substr(0, space);
    if (!first_word && line.size() + 1 + word.size() > kHelpWidth) {
      lines += line + "\n";
      line = std::string(kHelpColumn - 1, ' ');
    }
    line += ' ';
    line += word;
    first_word = false;
    text.remove_prefix(space == std::string_view::npos ? text.size() : space + 1);
  }
  return lines + line + "\n";
}

}  // namespace

bool ParsePort(std::string_view text, PortChoice& choice, std::string& error) {
  choice = {};
  choice.text = text.empty() ? "sim" : std::string(text);
  std::string forms;
  for (PortKind kind : EveryPortKind()) {
    const PortKindRow& row = *PortKindRowOf(kind);
    if (row.parse(text, choice)) {
      choice.kind = kind;
      return true;
    }
    // A parser may have written before it refused: gpiochip0:17,4 leaves a device and lines
    // behind, which the next kind must not inherit.
    choice.device.clear();
    choice.lines = {};
    forms += (forms.empty() ? "" : ", ") + std::string(row.forms);
  }
  error = "FT_PORT=" + std::string(text) + " is none of: " + forms;
  return false;
}

std::string PortInWords(const PortChoice& choice) { return PortKindRowOf(choice.kind)->words(choice); }

std::string PortFormsHelp() {
  std::vector<PortKind> kinds = EveryPortKind();
  std::string forms;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    if (i > 0) forms += i + 1 < kinds.size() ? ", " : ", or ";
    forms += PortKindRowOf(kinds[i])->help;
  }
  return Wrapped("FT_PORT", forms);
}

}  // namespace handheld
