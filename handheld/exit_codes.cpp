/*
 * Turns the result of an exchange into one line on the standard error and an exit code.
 * ReportResult chooses both by the outcome; for a failed link it takes the text from LinkWords or
 * LinkReport and the number from LinkExitCode. Its lines all leave through ReportFailure, which
 * adds the line end.
 */
#include "exit_codes.h"

#include <unistd.h>

#include <cstdio>
#include <string>

namespace handheld {

using protocol::Outcome;

int LinkExitCode(LinkError error, LinkStage stage) {
  switch (error) {
    case LinkError::kTransmission: return kExitTransmission;
    case LinkError::kNotResponding: return kExitNotResponding;
    // Any other link error depends on the stage: 10 while the port is being opened, 3 once an
    // exchange is under way.
    default: return stage == LinkStage::kOpening ? kExitPortUnavailable : kExitNotResponding;
  }
}

namespace {

std::string LinkWords(const LinkStatus& status) {
  if (status.error == LinkError::kTransmission) return "Transmission error: " + status.detail;
  return status.detail.empty() ? "handheld not responding" : "handheld not responding: " + status.detail;
}

}  // namespace

std::string LinkReport(const LinkStatus& status, bool real_port) {
  // A transmission error gets the cable advice alone, even on a real port; the probe hint is kept
  // for the other errors.
  if (status.error == LinkError::kTransmission) return LinkWords(status) + "; check the cable and try again";
  std::string report =
      LinkWords(status) + "; check that the handheld is switched on, in its transfer server and connected";
  return real_port ? WithProbeHint(report) : report;
}

std::string WithProbeHint(std::string report) { return report + "; run ft --probe"; }

int ReportResult(const protocol::Result& result, const std::string& name, const std::string& path, bool real_port,
                 std::string_view ending) {
  // The ending comes after the outcome's own advice, so "A.TXT changed while being sent: not sent"
  // with an ending "x" closes as "not sent; x".
  auto say = [&](const std::string& text) {
    ReportFailure(ending.empty() ? text : text + "; " + std::string(ending));
  };
  auto with_detail = [&](std::string text) { return result.detail.empty() ? text : text + ": " + result.detail; };
  switch (result.outcome) {
    case Outcome::kDone: return kExitOk;
    case Outcome::kLinkFailed:
      // Only the handheld's own listing can tell whether it kept the file.
      say(result.maybe_stored
              ? LinkWords(result.link) + "; " + name + " may have been stored: check the handheld's listing (FT /L)"
              : LinkReport(result.link, real_port));
      // The stage is fixed to kExchange, so the code from here is 3 or 4, never 10.
      return LinkExitCode(result.link.error, LinkStage::kExchange);
    case Outcome::kUnexpectedAnswer:
      // The detail goes in before the advice: "bad length" gives "Transmission error: bad length;
      // check the cable and try again".
      say(with_detail("Transmission error") + "; check the cable and try again");
      return kExitTransmission;
    case Outcome::kNotFound:
      say("File not found on the handheld: " + path + "; FT /L lists the handheld's files");
      return kExitNotFound;
    case Outcome::kInvalidDestination:
      say(with_detail("Invalid destination on the handheld: " + path) + "; check the name and FT_DIR");
      return kExitInvalidDestination;
    case Outcome::kNotStored:
      say(name + " not stored: the handheld's disk is full or the folder of " + path +
          " does not exist; free some space on the handheld or make the folder there");
      return kExitDiskFull;
    case Outcome::kDeclined:
      // On a terminal the user said no; without one, nobody was asked.
      say(name + " exists: not overwritten" +
          (isatty(STDIN_FILENO) ? "" : "; FT_OVERWRITE=yes replaces it when there is nobody to ask"));
      return kExitNotOverwritten;
    case Outcome::kTooLarge:
      say(name + " is larger than 32 MiB: " + (result.detail.empty() ? "not sent" : result.detail));
      return kExitTooLarge;
    case Outcome::kNoRoom:
      say("no room on the PC for " + name + " (" + result.detail + ")");
      return kExitFailed;
    case Outcome::kLocalFailure:
      say(with_detail(name + " not transferred"));
      return kExitFailed;
    case Outcome::kSourceChanged:
      say(name + " changed while being sent: not sent");
      return kExitFailed;
  }
  // Reached only by a value outside the cases above. The switch has no default, so a compiler can
  // warn when a new Outcome is not handled.
  return kExitFailed;
}

void ReportFailure(std::string_view message) {
  std::string line(message);
  // The line end is joined on first, so that text and CR LF go out in a single write call; the
  // length is passed along, so a message need not end in a null.
  line += "\r\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace handheld
