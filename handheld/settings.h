#pragma once
// ft's environment, read once, at the start, and nowhere else:
//   FT_PORT        which handheld (port_choice.h)
//   FT_TIMEOUT     seconds to wait for a clock edge or a byte (default 5)
//   FT_DIR         the handheld folder for bare names (default C:\)
//   FT_OVERWRITE   yes (1, y, true): overwrite an existing file without a
//                  terminal to ask on; no (0, n, false), the default, keeps it
//   FT_STORE       the simulated handheld's drive C: (default store_folder.h)
//   FT_STORE_LIMIT the bytes the simulated handheld holds at most (default none)
//   FT_TEXT, FT_TEXT_TYPES  which files move as text (text_choice.h)
//   FT_DELAY_MS    for tests and demonstrations: a pause after each block
//   XDG_STATE_HOME where records of broken-off exchanges are kept (broken_off_record.h)

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "port_choice.h"
#include "text_choice.h"

namespace handheld {

struct Settings {
  PortChoice port;
  std::chrono::microseconds timeout{5'000'000};
  std::string handheld_dir = "C:\\";  // ends with a backslash or a colon
  bool overwrite_without_terminal = false;
  std::string store;                         // the simulated handheld's folder
  bool store_by_default = false;             // FT_STORE unset: the folder is made on first use
  std::optional<std::uint64_t> store_limit;  // none: as much as the host holds
  std::chrono::milliseconds delay{0};
  std::string state_folder;  // records of exchanges broken off
  TextChoice text;  // the environment's; ft --text or --binary replaces it for the run
};

// What the settings are read for: the commands take all of them, ft --serve
// the simulated handheld's and FT_TIMEOUT, ft --probe FT_PORT and
// FT_TIMEOUT. A setting that nothing will use is not judged (FT_STORE_LIMIT
// with a real port, FT_DIR for ft --serve or ft --probe).
enum class SettingsFor { kCommand, kServe, kProbe };

// False, with a one-line reason, for a setting ft does not take: the caller
// says so and ends with exit code 2.
bool ReadSettings(SettingsFor use, Settings& settings, std::string& error);

}  // namespace handheld
