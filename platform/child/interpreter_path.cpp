#include "interpreter_path.h"

#include <unistd.h>

namespace platform {

std::string BuiltInInterpreter(std::string_view program_path, std::string_view install_bindir) {
  std::string beside(program_path.substr(0, program_path.rfind('/') + 1));
  beside += kInterpreterName;
  if (access(beside.c_str(), X_OK) == 0) return beside;
  std::string installed(install_bindir);
  installed += '/';
  installed += kInterpreterName;
  if (access(installed.c_str(), X_OK) == 0) return installed;
  return beside;
}

}  // namespace platform
