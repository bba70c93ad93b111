#pragma once
// ft --where: the handheld that the settings lead to, in one line, found
// from the settings alone: nothing is opened, made or asked.

#include <string>

#include "settings.h"

namespace handheld {

// At most this many characters: a line that Quorvel shows in a note.
inline constexpr std::size_t kWhereWidth = 70;

// "simulated, in ~/.local/share/quorvel/handheld; FT_PORT names a real
// one", "the parallel port /dev/parport0", "the adapter board on
// /dev/ttyUSB0", ...: home (empty: none) is written as ~, and a name too
// long for the line is cut in its middle.
std::string WhereLine(const Settings& settings, const std::string& home);

// Prints the line for the settings ft read; exit code 0.
int WhereCommand(const Settings& settings);

}  // namespace handheld
