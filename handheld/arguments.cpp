/*
 * Turns ft's argument list into a Command: an action, the names or the mask it works on and, for
 * some refusals, a sentence saying why. ParseArguments takes off a leading --text or --binary,
 * then ParseCommand tells the "--" words, which go to ParseLongOption, from the DOS forms with /T,
 * /R and /L. The parsing here keeps no state and reports through the returned Command alone. The
 * usage, version and help texts stand beside it, so a new option needs a change in both the parser
 * and the texts.
 */
#include "arguments.h"

#include <string_view>

#include "port_choice.h"

namespace handheld {

const char kUsage[] =
    "Usage: FT /T pcfile [name] | FT /R name | FT [mask] /L | ft --serve unix:PATH | ft --probe [PORT] | "
    "ft --help";

const char kVersion[] = "ft 1.1 (Quorvel)\n";

// ft --help around FT_PORT's forms, which come from the kinds of port.
const char kHelpCommands[] =
    "Usage: FT /T pcfile      send a PC file to the handheld (FT_DIR + its DOS name);\n"
    "                         pcfile is a DOS path or the PC's own file name\n"
    "       FT /T pcfile name send it as name: C:\\DIR\\NAME.EXT or C:NAME.EXT, or\n"
    "                         NAME.EXT in FT_DIR when no PC file has that name\n"
    "       FT /T pcfile pcfile ...  send each, in order (a shell's *.TXT is a list)\n"
    "       FT /T pcfile ... C:\\DIR\\  send each into that handheld folder\n"
    "       FT /R name ...    fetch handheld files into the current directory; a name\n"
    "                         with * or ? fetches each match (quote it: 'C:\\*.TXT')\n"
    "       FT [mask] /L      list the handheld's files that match mask\n"
    "       ft --serve unix:PATH   be a simulated handheld (FT_STORE) on a socket\n"
    "       ft --probe        list this PC's ports for the handheld\n"
    "       ft --probe PORT   check PORT (or FT_PORT) step by step: what works, what to do\n"
    "       ft --backup FOLDER [pattern ...]\n"
    "                         copy every file the patterns list (default C:\\*.*; a listing\n"
    "                         shows no folders, so name each folder: C:\\NOTES\\*.*) into a new\n"
    "                         set FOLDER/YYYY-MM-DD_HHMMSS with MANIFEST.txt and SHA256SUMS\n"
    "       ft --verify SET   compare the set with the handheld and its own files\n"
    "       ft --restore SET [pattern ...]\n"
    "                         send the set's files (or those the patterns match) back\n"
    "       ft --where        say which handheld FT_PORT leads to, opening nothing\n"
    "       ft --text /T ..., ft --text /R ...   move every file of the run as text;\n"
    "       ft --binary /T ..., ft --binary /R ...   none, whatever FT_TEXT says\n"
    "\n"
    "Several files go over one connection, one line each and a summary; on a\n"
    "terminal an existing file is asked about with Y/N/A (A: yes to all of the run).\n"
    "\n";
// Defaults and exit codes are typed out as plain text here, so a change to one elsewhere in the
// program has to be repeated by hand.
const char kHelpSettings[] =
    "FT_DIR       the handheld folder for bare names (default C:\\)\n"
    "FT_TIMEOUT   seconds to wait for the handheld (default 5)\n"
    "FT_OVERWRITE yes (1, y, true): overwrite existing files when there is no terminal\n"
    "             to ask on; no (0, n, false), the default, keeps them\n"
    "FT_STORE     the simulated handheld's drive C:; unset, $XDG_DATA_HOME/quorvel/handheld\n"
    "             (an absolute XDG_DATA_HOME) or ~/.local/share/quorvel/handheld, made on\n"
    "             first use; a folder FT_STORE names must exist\n"
    "FT_STORE_LIMIT  the bytes the simulated handheld holds at most\n"
    "FT_TEXT      on (1, yes, y, true, on): files of the text types move as text:\n"
    "             CR LF and code page 437 on the handheld, LF and UTF-8 on the PC,\n"
    "             a last Ctrl-Z dropped on fetching; off (0, no, n, false, off), the\n"
    "             default: every file moves as it is. A file that is not text moves\n"
    "             as it is and says so; one with a character the handheld lacks is\n"
    "             not sent\n"
    "FT_TEXT_TYPES  the text types (default TXT,DOC,BAT,INI,CSV,LOG,ME,1ST)\n"
    "\n"
    "Exit codes: 0 done, 1 a PC file problem, 2 bad arguments or settings,\n"
    "3 handheld not responding, 4 transmission error, 5 not found on the handheld,\n"
    "6 invalid destination, 7 handheld disk full, 8 not overwritten,\n"
    "9 larger than 32 MiB, 10 port cannot be opened, 11 not the same (ft --verify);\n"
    "for several files, the code of the first that failed\n";

namespace {

// The letter must be given in upper case: adding 'a' - 'A' (32) to 'T' gives 't', so /T and /t
// both match. The length test comes first, which keeps the two index reads inside the argument and
// refuses /TX.
bool IsOption(std::string_view arg, char letter) {
  return arg.size() == 2 && arg[0] == '/' && (arg[1] == letter || arg[1] == letter + ('a' - 'A'));
}

bool IsAnyOption(std::string_view arg) { return IsOption(arg, 'T') || IsOption(arg, 'R') || IsOption(arg, 'L'); }

// --help, --version, --serve and --probe; anything else that looks like one of them is unknown.
Command ParseLongOption(int argc, char** argv) {
  std::string_view option = argv[1];
  if (option == "--help" || option == "--version") {
    if (argc == 2) return {option == "--help" ? Action::kHelp : Action::kVersion, {}, {}, {}};
    return {Action::kInvalid, {}, {}, std::string(option) + " is taken only on its own"};
  }
  if (option == "--probe") {
    // With no port given the second field is an empty string, the same as for an explicit empty
    // argument.
    if (argc <= 3) return {Action::kProbe, argc == 3 ? argv[2] : "", {}, {}};
    return {Action::kInvalid, {}, {}, "--probe takes one port at most"};
  }
  if (option == "--backup" || option == "--verify" || option == "--restore") return ParseSetArguments(argc, argv);
  if (option == "--where") {
    if (argc == 2) return {Action::kWhere, {}, {}, {}};
    return {Action::kInvalid, {}, {}, "--where is taken only on its own"};
  }
  if (option == "--serve") {
    std::string_view where = argc == 3 ? argv[2] : "";
    // "unix:" is five characters long, so the size test refuses a prefix with no path after it;
    // unix:/tmp/s gives /tmp/s. Everything else after --serve, a missing or an extra argument
    // included, gets the plain Command below, with no sentence of its own.
    if (where.starts_with("unix:") && where.size() > 5) return {Action::kServe, std::string(where.substr(5)), {}, {}};
    return {};
  }
  return {Action::kInvalid, {}, {}, "unknown option '" + std::string(option) + "'"};
}

// --word in lower case. A mask that reads so goes after the option
// instead (FT /L --mask); a name after /T or /R is never taken for one.
bool IsLongOption(std::string_view arg) {
  // A bare "--" is too short to count. Capitals, dots and wildcards also rule a word out, so FT
  // --*.TXT /L still lists by that mask, while '=' is let through so that --probe=X is reported as
  // an unknown option.
  if (arg.size() < 3 || !arg.starts_with("--")) return false;
  for (char c : arg.substr(2)) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '=')) return false;
  }
  return true;
}

// The command itself: what follows --text or --binary, if one leads.
Command ParseCommand(int argc, char** argv) {
  // Returned as it was constructed wherever the words fit no form, so its initial action has to be
  // the one that stands for a refusal.
  Command command;
  if (argc >= 2 && IsLongOption(argv[1])) return ParseLongOption(argc, argv);
  // -h and -V alone are --help and --version; with more after them they are
  // masks, as in FT -h /L.
  if (argc == 2 && (std::string_view(argv[1]) == "-h" || std::string_view(argv[1]) == "-V")) {
    return {argv[1][1] == 'h' ? Action::kHelp : Action::kVersion, {}, {}, {}};
  }
  if (argc == 2 && IsOption(argv[1], 'L')) {
    command.action = Action::kList;
    return command;
  }
  // This comes before the /L forms, so FT /R /L is refused here and never read as a listing with
  // the mask /R. With /T or /R alone argc is 2, and the argc test further down refuses it.
  if (argc >= 3 && (IsOption(argv[1], 'T') || IsOption(argv[1], 'R'))) {
    std::vector<std::string> names(argv + 2, argv + argc);
    // One option among the names refuses the whole run: FT /T A.TXT /R sends nothing, not even
    // A.TXT.
    for (const std::string& name : names) {
      if (IsAnyOption(name)) return command;
    }
    // argc is at least 3 here, so names[0] exists. The first name is given twice, on its own and
    // at the head of the full list.
    return {IsOption(argv[1], 'T') ? Action::kTransmit : Action::kReceive, names[0], names, {}};
  }
  if (argc != 3) return command;
  std::string_view first = argv[1];
  std::string_view second = argv[2];
  // Mask and /L may come in either order. The test on the other word keeps FT /L /L from listing
  // with an option as its mask.
  if (IsOption(second, 'L') && !IsAnyOption(first)) {
    command = {Action::kList, std::string(first), {}, {}};
  } else if (IsOption(first, 'L') && !IsAnyOption(second)) {
    command = {Action::kList, std::string(second), {}, {}};
  }
  return command;
}

// --text or --binary, then a command that moves files; any other command
// after it is refused, since it moves no file through the conversion.
Command ParseWithTextSwitch(int argc, char** argv) {
  std::string_view option = argv[1];
  TextSwitch text = option == "--text" ? TextSwitch::kText : TextSwitch::kBinary;
  // Moving argv on by one puts the switch in the program name's place, so ParseCommand finds the
  // real command at argv[1] as usual.
  Command command = ParseCommand(argc - 1, argv + 1);
  if (command.action == Action::kTransmit || command.action == Action::kReceive) {
    command.text = text;
    return command;
  }
  // The second test catches a long option that was itself refused: --text --bogus gets this
  // sentence instead of "unknown option". The argc check is needed because argv[2] is null when
  // the switch stands alone.
  if (command.action != Action::kInvalid || (argc >= 3 && IsLongOption(argv[2]))) {
    return {Action::kInvalid, {}, {}, std::string(option) + " applies to /T and /R"};
  }
  return command;
}

}  // namespace

// PortFormsHelp's text has to end its own last line, since kHelpSettings starts straight away with
// FT_DIR.
std::string HelpText() { return kHelpCommands + PortFormsHelp() + kHelpSettings; }

Command ParseArguments(int argc, char** argv) {
  // Checked before ParseCommand, where ParseLongOption would call both switches unknown. They
  // count only in first place: in FT /T --text the word is the name of a file to send.
  if (argc >= 2 && (std::string_view(argv[1]) == "--text" || std::string_view(argv[1]) == "--binary")) {
    return ParseWithTextSwitch(argc, argv);
  }
  return ParseCommand(argc, argv);
}

}  // namespace handheld
