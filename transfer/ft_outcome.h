#pragma once
// What one run of FT came to, and the reason the user reads for a name that
// was not transferred: FT says why it failed in the last line it writes.

#include <cstdint>
#include <string>
#include <string_view>

#include "short_string.h"

namespace transfer {

enum class FtOutcome {
  kDone,
  kFailed,
  kNotReplaced,  // the file existed and the user kept it
  kNotTried,     // after a run the user stopped, or never started
};

struct FtResult {
  FtOutcome outcome = FtOutcome::kNotTried;
  std::string reason;  // empty when done, else FT's whole line or how it ended
};

// How a run ended, as RunInWindow and the child facility tell it.
struct FtRunEnd {
  int load_result = 0;    // 0: the command interpreter was loaded, else its DOS error
  bool stopped = false;   // the user stopped it with Ctrl-Break
  int exit_code = 0;      // the interpreter's, which is FT's
  std::string_view last_line;
  bool said_on_stopping = false;  // FT finished that line after it was asked to stop
};

// FT's exit code for a file that exists and was kept.
inline constexpr int kFtExitKept = 8;
// The command interpreter's answer when no program answers to the name.
inline constexpr std::string_view kInterpreterNotFound = "Bad command or file name";
inline constexpr std::string_view kFtNotFound = "FT not found: put ft on PATH or beside quorvel";

// A run that ended with 0 is done; exit code 8 is "not replaced"; any other
// end is a failure whose reason is FT's last line, or says how it ended
// when FT wrote none or a signal ended it ("interrupted with Ctrl-C"). A
// run that a signal or Ctrl-Break ended is given its last line only when FT
// finished it after it was asked to stop: the words FT said as it stopped.
FtResult JudgeFtRun(const FtRunEnd& end);

// Runs command with RunInWindow in the rectangle (the current window's
// inside), interpreter flag set, and judges it. When nothing answered to FT,
// kFtNotFound is written in the window after the interpreter's answer.
FtResult RunFtInWindow(const platform::String& command, std::uint8_t left, std::uint8_t top,
                       std::uint8_t right, std::uint8_t bottom);

}  // namespace transfer
