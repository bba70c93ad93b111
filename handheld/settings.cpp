#include "settings.h"

#include <cmath>
#include <cstdlib>

namespace handheld {

namespace {

std::string Setting(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

bool ReadSettings(Settings& settings, std::string& error) {
  settings = {};
  std::string timeout = Setting("FT_TIMEOUT");
  if (!timeout.empty()) {
    char* end = nullptr;
    double seconds = std::strtod(timeout.c_str(), &end);
    if (*end != '\0' || !(seconds > 0) || seconds > 86400) {
      error = "FT_TIMEOUT must be a number of seconds above 0, not \"" + timeout + "\"";
      return false;
    }
    settings.timeout = std::chrono::microseconds(static_cast<std::int64_t>(std::ceil(seconds * 1e6)));
  }
  std::string dir = Setting("FT_DIR");
  if (!dir.empty()) {
    if (!dir.ends_with('\\') && !dir.ends_with(':')) dir += '\\';
    settings.handheld_dir = dir;
  }
  settings.overwrite_without_terminal = Setting("FT_OVERWRITE") == "1";
  return true;
}

}  // namespace handheld
