/*
 * Builds a file's outcome from its exit code and, after an exchange, from the protocol result,
 * which may replace the words and decides whether the link can still be used.
 */
#include "file_outcome.h"

namespace handheld {

namespace {

std::string WordsFor(int exit_code) {
  switch (exit_code) {
    case kExitOk: return {};
    case kExitBadArguments: return "is no handheld file name";
    case kExitNotResponding: return "was not transferred: the handheld did not respond";
    case kExitTransmission: return "was not transferred: a transmission error";
    case kExitNotFound: return "is not on the handheld";
    case kExitInvalidDestination: return "was refused by the handheld";
    case kExitDiskFull: return "was not stored: the handheld's disk is full or the folder does not exist";
    case kExitNotOverwritten: return "exists and was kept";
    case kExitTooLarge: return "is larger than 32 MiB";
    // Codes 1, 10 and 11 have no words of their own and end up here.
    default: return "was not transferred";
  }
}

}  // namespace

FileOutcome FailedWith(std::string name, int exit_code) {
  return FailedWith(std::move(name), exit_code, WordsFor(exit_code));
}

FileOutcome FailedWith(std::string name, int exit_code, std::string reason) {
  // Both link flags start out false; OutcomeOf sets them from the exchange's result.
  return {std::move(name), exit_code, std::move(reason), false, false};
}

bool EndsTheLink(const protocol::Result& result) {
  return result.outcome == protocol::Outcome::kLinkFailed || result.outcome == protocol::Outcome::kUnexpectedAnswer ||
         result.broken_off;
}

FileOutcome OutcomeOf(const protocol::Result& result, std::string name, int exit_code) {
  FileOutcome outcome = FailedWith(std::move(name), exit_code);
  // The words for the exit code would claim that the file was not transferred, which nobody knows
  // here.
  if (result.maybe_stored) outcome.reason = "may have been stored: the link failed after its last block";
  // A broken-off exchange sets both flags, so link_failed alone is enough to stop a run;
  // broken_off tells the cause.
  outcome.link_failed = EndsTheLink(result);
  outcome.broken_off = result.broken_off;
  return outcome;
}

}  // namespace handheld
