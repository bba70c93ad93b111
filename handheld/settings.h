#pragma once
// The environment ft reads besides FT_PORT and FT_STORE:
//   FT_TIMEOUT    seconds to wait for a clock edge or a byte (default 5)
//   FT_DIR        the handheld folder for bare names (default C:\)
//   FT_OVERWRITE  1: overwrite an existing file without a terminal to ask on

#include <chrono>
#include <string>

namespace handheld {

struct Settings {
  std::chrono::microseconds timeout{5'000'000};
  std::string handheld_dir = "C:\\";  // ends with a backslash or a colon
  bool overwrite_without_terminal = false;
};

// False, with a one-line reason, for a setting ft does not take.
bool ReadSettings(Settings& settings, std::string& error);

}  // namespace handheld
