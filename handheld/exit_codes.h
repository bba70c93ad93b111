#pragma once
// What ft tells its caller, one code for each kind of failure, and the
// one-line reports that go with a failure.

#include <string>
#include <string_view>

#include "link.h"
#include "pc_role.h"

namespace handheld {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;              // the PC's own file missing, unreadable or unwritable
constexpr int kExitBadArguments = 2;        // a command line, a name or a setting ft does not take
constexpr int kExitNotResponding = 3;       // no clock edge or byte within FT_TIMEOUT
constexpr int kExitTransmission = 4;        // a wrong start byte, check byte or length
constexpr int kExitNotFound = 5;            // no such file on the handheld
constexpr int kExitInvalidDestination = 6;  // the handheld refused the destination path
constexpr int kExitDiskFull = 7;            // the handheld did not store the file
constexpr int kExitNotOverwritten = 8;      // the file exists and was kept
constexpr int kExitTooLarge = 9;            // over 32 MiB: not sent
constexpr int kExitPortUnavailable = 10;    // FT_PORT's device or socket cannot be opened
constexpr int kExitNotTheSame = 11;         // ft --verify: the set and the handheld differ

// A link that failed: 4 for a transmission error, 3 for a handheld that
// stopped answering or went away. While the port is still being opened, a
// link that closes is a port that cannot be used (10).
enum class LinkStage { kOpening, kExchange };
int LinkExitCode(LinkError error, LinkStage stage);
// The one-line report of a link that failed in an exchange, with what to
// try; on a real port a handheld that is not responding points to ft --probe.
std::string LinkReport(const LinkStatus& status, bool real_port);
// A real port's "not responding" or "cannot open" report ends by pointing
// to ft --probe, which says which step fails and what to do.
std::string WithProbeHint(std::string report);

// Reports a failed exchange in one line and answers its exit code (0, and
// nothing said, for one that is done). name is the file as the user knows
// it, path the handheld's; real_port: not the simulated handheld; ending,
// when given, closes the line after a semicolon.
int ReportResult(const protocol::Result& result, const std::string& name, const std::string& path, bool real_port,
                 std::string_view ending = {});

// Writes message and a line end to the standard error.
void ReportFailure(std::string_view message);

}  // namespace handheld
