/*
 * Turns the command line into an action for main to switch on, and holds the texts that --help and
 * --version print. Parsing prints nothing and changes no shared state: the result carries the
 * action, a rejected option, or where the remaining arguments start.
 */
#include "program_options.h"

#include <string_view>

namespace shell {

// Each path through the loop's body leaves it, so argv[1] alone is tested as an option; in
// "quorvel C:\*.* --help" both words are left as arguments. With no arguments the loop is skipped
// and the action stays kRun.
CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  int first = 1;
  // Options come first; the first argument that is not one starts the rest.
  for (; first < argc; ++first) {
    std::string_view argument = argv[first];
    if (argument == "--") {
      // Steps past the "--" itself: for "quorvel -- -h", first becomes 2 and the count 1, so -h is
      // taken as the mask.
      ++first;
      break;
    }
    if (argument == "-h" || argument == "--help") {
      line.action = CommandLine::Action::kHelp;
      return line;
    }
    if (argument == "-V" || argument == "--version") {
      line.action = CommandLine::Action::kVersion;
      return line;
    }
    // Must follow the tests above, since "--" and "--help" begin with "--" too. A single dash is
    // no option here: "-x" goes on as a mask.
    if (!argument.starts_with("--")) break;
    line.action = CommandLine::Action::kBadOption;
    line.bad_option = argument;
    return line;
  }
  line.first_argument = first;
  // The test keeps the count from going negative when argc is 0, as first starts at 1.
  line.argument_count = argc > first ? argc - first : 0;
  return line;
}

// QUORVEL_VERSION has to be a macro for a string literal, because the compiler joins it to its
// neighbours.
std::string VersionText() { return "quorvel " QUORVEL_VERSION "\n"; }

// One literal joined from adjacent pieces, so each line needs its own \n. A backslash is written
// twice to print once. Options named here must match the comparisons in ParseCommandLine, which
// does not read this text.
std::string UsageText() {
  return "Usage: quorvel [MASK]\n"
         "       quorvel -h | --help | -V | --version\n"
         "\n"
         "Moves files between this PC and a Portfolio handheld from a full-screen\n"
         "menu, running the transfer utility FT once per file.\n"
         "\n"
         "MASK is a directory mask in DOS form, such as A:\\*.* or C:\\WORK\\*.TXT. When\n"
         "it is given, every transmit and receive starts with it. Put \"--\" before a\n"
         "mask that begins with \"--\" or that is -h or -V.\n"
         "\n"
         "Fetched files land in the folder quorvel was started from: to fetch into\n"
         "another folder, start quorvel there (cd FOLDER; quorvel).\n"
         "\n"
         "Environment:\n"
         "  QUORVEL_DRIVES  the host folder of each DOS drive letter, e.g.\n"
         "                  C=/;A=/srv/card;B=   (default: C: is /)\n"
         "  COMSPEC         the command interpreter that runs each FT command line\n"
         "                  (default: quorvel-command, installed with quorvel)\n"
         "  PATH            where the interpreter finds FT (ft)\n"
         "  FT_PORT         sim, /dev/parportN, gpiochipN:A,B,C,D, unix:PATH, /dev/ttyUSBn\n"
         "                  (the handheld ft reaches, default sim; ft --probe checks it)\n"
         "  FT_STORE        the folder of the simulated handheld's files (read by ft)\n"
         "  FT_TEXT, FT_TEXT_TYPES   passed to ft: FT_TEXT=on converts the files of the\n"
         "                  text types (default TXT,DOC,BAT,INI,CSV,LOG,ME,1ST) between\n"
         "                  the handheld's CR LF and code page 437 and the PC's LF and\n"
         "                  UTF-8\n"
         "  TERM            the terminal type; the terminal needs 80x25 cells\n"
         "\n"
         "Keys in the menus and lists:\n"
         "  Up, Down, PgUp, PgDn, Home, End   move (also Ctrl-E, Ctrl-X, Ctrl-R, Ctrl-C)\n"
         "  Enter                             choose          Esc  go back or quit\n"
         "  letters                           jump to the item that begins with them\n"
         "Keys in the mask editor:\n"
         "  Left, Right, Home, End, Ctrl-Left, Ctrl-Right   move\n"
         "  Backspace, Del, Ctrl-Y (clear), Ins (insert or overwrite)\n"
         "  Enter  keep the new mask          Esc  keep the old one\n"
         "F1 in the menus, the lists, the file picker and the mask editor shows\n"
         "  the keys of that place.\n"
         "While FT runs:\n"
         "  Ctrl-\\ (Ctrl-Break) stops it (again: harder) and skips the files left;\n"
         "  other keys go to FT.\n";
}

}  // namespace shell
