/*
 * Reads the environment into a Settings and checks values on the way. ReadSettings resets the
 * struct, then runs the small readers, which look up their variables and fill their own fields;
 * the first refused value stops it with an error text. The use decides how far it goes.
 */
#include "settings.h"

#include <strings.h>

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "broken_off_record.h"
#include "store_folder.h"

namespace handheld {

namespace {

std::string Setting(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

bool ReadTimeout(Settings& settings, std::string& error) {
  std::string timeout = Setting("FT_TIMEOUT");
  if (timeout.empty()) return true;
  char* end = nullptr;
  double seconds = std::strtod(timeout.c_str(), &end);
  // Text left after the number is refused, and the negated test also refuses NaN, for which
  // seconds <= 0 would be false. The upper limit is one day.
  if (*end != '\0' || !(seconds > 0) || seconds > 86400) {
    error = "FT_TIMEOUT must be a number of seconds above 0, not \"" + timeout + "\"";
    return false;
  }
  // Rounded up so that a tiny wait does not become zero: 0.0000001 seconds gives 1 microsecond.
  settings.timeout = std::chrono::microseconds(static_cast<std::int64_t>(std::ceil(seconds * 1e6)));
  return true;
}

void ReadHandheldDir(Settings& settings) {
  std::string dir = Setting("FT_DIR");
  if (dir.empty()) return;
  // A bare name can then be appended as it is: C:\NOTES becomes C:\NOTES\. C: stays, since a
  // backslash would make it the root.
  if (!dir.ends_with('\\') && !dir.ends_with(':')) dir += '\\';
  settings.handheld_dir = dir;
}

// Yes or no in the words people write them, in any case; unset or empty is no.
bool ReadOverwrite(Settings& settings, std::string& error) {
  std::string text = Setting("FT_OVERWRITE");
  if (text.empty()) return true;
  for (const char* yes : {"1", "yes", "y", "true"}) {
    if (strcasecmp(text.c_str(), yes) == 0) settings.overwrite_without_terminal = true;
  }
  for (const char* no : {"0", "no", "n", "false"}) {
    if (strcasecmp(text.c_str(), no) == 0) return true;
  }
  // Relies on the flag being false on entry, which the reset in ReadSettings gives; otherwise an
  // unknown word would pass as yes.
  if (settings.overwrite_without_terminal) return true;
  error = "FT_OVERWRITE must be yes or no (1/0, yes/no, y/n, true/false), not \"" + text + "\"";
  return false;
}

void ReadStore(Settings& settings) {
  settings.store = Setting("FT_STORE");
  settings.store_by_default = settings.store.empty();
  if (settings.store_by_default) settings.store = DefaultStoreFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

bool ReadStoreLimit(Settings& settings, std::string& error) {
  std::string text = Setting("FT_STORE_LIMIT");
  if (text.empty()) return true;
  std::uint64_t bytes = 0;
  // Only plain decimal digits pass: 10MB stops at the M, a leading sign or space fails at once,
  // and a number beyond 64 bits is out of range. 0 is a limit of no bytes, not the absence of one.
  auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), bytes);
  if (failed != std::errc() || end != text.data() + text.size()) {
    error = "FT_STORE_LIMIT must be a number of bytes, not \"" + text + "\"";
    return false;
  }
  settings.store_limit = bytes;
  return true;
}

// Only a test looks at it, so anything but a number of milliseconds is none.
void ReadDelay(Settings& settings) {
  std::string delay = Setting("FT_DELAY_MS");
  long ms = std::strtol(delay.c_str(), nullptr, 10);
  settings.delay = std::chrono::milliseconds(ms > 0 ? ms : 0);
}

}  // namespace

bool ReadSettings(SettingsFor use, Settings& settings, std::string& error) {
  settings = {};
  ReadStore(settings);
  if (!ReadTimeout(settings, error)) return false;
  settings.state_folder = DefaultStateFolder(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
  if (use == SettingsFor::kServe) return ReadStoreLimit(settings, error);
  if (use == SettingsFor::kProbe) return ParsePort(Setting("FT_PORT"), settings.port, error);
  ReadHandheldDir(settings);
  if (!ReadOverwrite(settings, error)) return false;
  if (!ParseTextChoice(Setting("FT_TEXT"), Setting("FT_TEXT_TYPES"), settings.text, error)) return false;
  ReadDelay(settings);
  if (!ParsePort(Setting("FT_PORT"), settings.port, error)) return false;
  // The port must be parsed by now: its kind decides whether FT_STORE_LIMIT is judged.
  return settings.port.kind != PortKind::kSimulated || ReadStoreLimit(settings, error);
}

}  // namespace handheld
