/*
 * Holds the run's shared values and turns a lone argument, stored earlier through SetArguments,
 * into the directory mask.
 */
#include "program_state.h"

namespace state {

platform::String79 DirectoryMask = "*.*";
std::uint16_t MenuChoice = 1;
bool QuitRequested = false;

namespace {
int argument_count = 0;
char** argument_values = nullptr;
}  // namespace

void SetArguments(int count, char** arguments) {
  argument_count = count;
  // Only the pointer is kept, so the array must outlive later FirstArgument calls.
  argument_values = arguments;
}

platform::String79 FirstArgument() {
  // At count zero the pointer may still be null, so it is not read.
  return argument_count > 0 ? platform::String79(argument_values[0]) : platform::String79();
}

void TakeMaskFromArguments() {
  if (argument_count == 1) DirectoryMask = MaskAsEntered(FirstArgument().View());
}

platform::String79 MaskAsEntered(std::string_view text) {
  platform::String79 mask = text;
  for (std::size_t i = 0; i < mask.Length(); ++i) {
    if (mask[i] == '/') mask[i] = '\\';
  }
  return mask;
}

}  // namespace state
