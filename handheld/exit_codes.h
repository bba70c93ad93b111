#pragma once
// What ft tells its caller, and the one-line reports that go with a failure.

#include <string_view>

namespace handheld {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;          // a file missing, unreadable or unwritable
constexpr int kExitBadArguments = 2;
constexpr int kExitNotResponding = 3;   // the store folder is not there

// Writes message and a line end to the standard error.
void ReportFailure(std::string_view message);

}  // namespace handheld
