#pragma once
// Run-time errors: a failed text-file operation or standard-output write ends
// the program at once. The terminal is given back first, so that
// "Runtime error N at PLACE" stays readable in the shell; N is the exit code.

#include <source_location>
#include <string>
#include <string_view>

namespace platform {

// The message as printed: "Runtime error " + number + " at " + place, where the
// place is the operation followed by the source file and line, in brackets.
std::string RuntimeErrorText(int number, std::string_view operation, const std::source_location& where);

// What runs before the message is printed: the console layer registers the
// giving back of the terminal here at start-up, since this layer sits below it.
using RuntimeErrorHook = void (*)();
void SetRuntimeErrorHook(RuntimeErrorHook hook);

[[noreturn]] void RuntimeError(int number, std::string_view operation,
                               std::source_location where = std::source_location::current());

}  // namespace platform
