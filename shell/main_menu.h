#pragma once
// The program's entry, its main menu, the mask editor and the sign-off.

#include <cstdint>

#include "short_string.h"

namespace shell {

platform::String MainMenuText(std::uint16_t item);

// Starts the kit's modules in their order and sets the start values.
void StartUp();
// Shows the main menu until the user quits.
void RunMainMenu();
void EditDirectoryMask();
// Removes every window left and writes the sign-off.
void ShutDown();

// The two lines of the sign-off.
inline constexpr const char* kSignOffFirstLine =
    "Quorvel v1.1 - files between your PC and a Portfolio handheld";
inline constexpr const char* kSignOffTermsLine =
    "Free to use and to pass on; it comes with no warranty.";

}  // namespace shell

namespace shell {

// After the terminal is given back: prints the screen's rows from the top to
// the cursor, where the program wrote outside its windows, on the shell's screen.
void PrintOwnLines();

}  // namespace shell
