#pragma once
// Help for the place a key is pressed in: F1 in a pick list or in the line
// editor calls the program's help procedure with that place's topic. With
// no procedure installed, or topic 0, F1 does nothing.

#include <cstdint>

namespace platform {

using HelpProc = void (*)(std::uint16_t topic);

// The program's help procedure (none at start).
extern HelpProc HelpHandler;
// The topic of the pick lists (0 at start: no help); the line editor takes
// its help index instead.
extern std::uint16_t PickHelpTopic;

// Calls the help procedure for topic; false when there is none to call.
bool ShowHelp(std::uint16_t topic);

}  // namespace platform
