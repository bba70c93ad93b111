#include "runtime_error.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

std::string RuntimeErrorText(int number, std::string_view operation, const std::source_location& where) {
  // The build writes source names from the project's top directory on
  // (platform/kit/std_output.cpp), so the place reads the same wherever the
  // tree was built.
  std::string_view file = where.file_name();
  // Appended piece by piece: "literal" + a temporary string makes GCC 12's
  // optimiser warn of an overlapping copy that cannot happen.
  std::string text = "Runtime error ";
  text += std::to_string(number);
  text += " at ";
  text += operation;
  text += " (";
  text += file;
  text += ':';
  text += std::to_string(where.line());
  text += ')';
  return text;
}

namespace {
RuntimeErrorHook before_exit = nullptr;
}  // namespace

void SetRuntimeErrorHook(RuntimeErrorHook hook) { before_exit = hook; }

void RuntimeError(int number, std::string_view operation, std::source_location where) {
  if (before_exit != nullptr) before_exit();
  std::string text = RuntimeErrorText(number, operation, where);
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
  std::exit(number);
}

}  // namespace platform
