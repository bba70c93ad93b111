#pragma once
// What became of one file of a run: its exit code, and for a failure the
// few words that the run's summary gives it ("LETTER.TXT exists and was
// kept"). The failure's own line, with what to try, is said where it
// happens (exit_codes.h).

#include <string>

#include "exit_codes.h"
#include "pc_role.h"

namespace handheld {

struct FileOutcome {
  std::string name;  // the file as the user knows it: its DOS name, or the pattern
  int exit_code = kExitOk;
  std::string reason;  // a failure's words after the name, for the summary
  // The link failed (the handheld not responding, a transmission error):
  // nothing more is tried over it.
  bool link_failed = false;
  // It failed because the PC broke the exchange off (a fetch refused for
  // want of room): the link is sound, but the handheld is still inside it.
  bool broken_off = false;
  bool ok() const { return exit_code == kExitOk; }
};

// The outcome of a file that failed with exit_code, in the words that go
// with that code.
FileOutcome FailedWith(std::string name, int exit_code);
// The same with words of its own.
FileOutcome FailedWith(std::string name, int exit_code, std::string reason);

// Whether nothing more may be asked over the link after an exchange with
// this result: the link failed, the handheld answered out of step with the
// exchange (what it sends next cannot be taken for the next answer), or the
// PC broke the exchange off (the handheld is still inside it).
bool EndsTheLink(const protocol::Result& result);

// The outcome of an exchange whose result has been reported with
// exit_code: a link that failed, or an answer out of step with the
// exchange, leaves nothing more to try over the link.
FileOutcome OutcomeOf(const protocol::Result& result, std::string name, int exit_code);

}  // namespace handheld
