#pragma once
// The state that lives for the whole run and that every workflow shares: the
// directory mask, the menu choice, the pick colour set and the command line.

#include <cstdint>
#include <string_view>

#include "short_string.h"
#include "windows.h"

namespace state {

// Drive, directory and file-name pattern in DOS form; "*.*" at start.
extern platform::String79 DirectoryMask;
// The item number that all of the program's own pick lists share: each pick
// starts its highlight on it and writes the highlighted item back.
extern std::uint16_t MenuChoice;
extern bool QuitRequested;

// Window 07h, frame 07h, header 0Fh, selected 70h, alternate 0Fh and 78h.
inline constexpr platform::ColourSet kPickColours{0x07, 0x07, 0x0F, 0x70, 0x0F, 0x78};

// The program's command-line arguments (without the program name).
void SetArguments(int count, char** arguments);
platform::String79 FirstArgument();

// At the start of each transfer workflow: exactly one argument replaces the
// directory mask, every time.
void TakeMaskFromArguments();

// A mask as it enters the program (the argument, the mask editor's result):
// every '/' becomes '\', the separator that the path operations split at,
// so that C:/WORK/*.TXT lists C:\WORK with *.TXT.
platform::String79 MaskAsEntered(std::string_view text);

}  // namespace state
