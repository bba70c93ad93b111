/*
 * Prefers the interpreter in the helper folder if it is executable, else answers the path beside
 * the program, unchecked.
 */
#include "interpreter_path.h"

#include <unistd.h>

namespace platform {

std::string BuiltInInterpreter(std::string_view program_path, std::string_view helper_folder) {
  // Without a slash rfind gives npos, and npos + 1 is 0: the folder is empty.
  std::string own_folder(program_path.substr(0, program_path.rfind('/') + 1));
  std::string installed = own_folder;
  installed += helper_folder;
  installed += '/';
  installed += kInterpreterName;
  if (access(installed.c_str(), X_OK) == 0) return installed;
  return own_folder + kInterpreterName;
}

}  // namespace platform
