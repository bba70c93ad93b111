#include "exit_codes.h"

#include <cstdio>
#include <string>

namespace handheld {

using protocol::Outcome;

int LinkExitCode(LinkError error, LinkStage stage) {
  switch (error) {
    case LinkError::kTransmission: return kExitTransmission;
    case LinkError::kNotResponding: return kExitNotResponding;
    default: return stage == LinkStage::kOpening ? kExitPortUnavailable : kExitNotResponding;
  }
}

std::string LinkReport(const LinkStatus& status, bool real_port) {
  if (status.error == LinkError::kTransmission) return "Transmission error: " + status.detail;
  std::string report = status.detail.empty() ? "handheld not responding" : "handheld not responding: " + status.detail;
  return real_port ? WithProbeHint(report) : report;
}

std::string WithProbeHint(std::string report) { return report + "; run ft --probe"; }

int ReportResult(const protocol::Result& result, const std::string& name, const std::string& path, bool real_port) {
  auto with_detail = [&](std::string text) { return result.detail.empty() ? text : text + ": " + result.detail; };
  switch (result.outcome) {
    case Outcome::kDone: return kExitOk;
    case Outcome::kLinkFailed:
      ReportFailure(LinkReport(result.link, real_port));
      return LinkExitCode(result.link.error, LinkStage::kExchange);
    case Outcome::kUnexpectedAnswer:
      ReportFailure(with_detail("Transmission error"));
      return kExitTransmission;
    case Outcome::kNotFound:
      ReportFailure("File not found on the handheld: " + path);
      return kExitNotFound;
    case Outcome::kInvalidDestination:
      ReportFailure(with_detail("Invalid destination on the handheld: " + path));
      return kExitInvalidDestination;
    case Outcome::kNotStored:
      ReportFailure(name + " not stored: the handheld's disk is full or the folder of " + path +
                    " does not exist");
      return kExitDiskFull;
    case Outcome::kDeclined:
      ReportFailure(name + " exists: not overwritten");
      return kExitNotOverwritten;
    case Outcome::kTooLarge:
      ReportFailure(name + " is larger than 32 MiB: not sent");
      return kExitTooLarge;
    case Outcome::kLocalFailure:
      ReportFailure(with_detail(name + " not transferred"));
      return kExitFailed;
    case Outcome::kSourceChanged:
      ReportFailure(name + " changed while being sent: not sent");
      return kExitFailed;
  }
  return kExitFailed;
}

void ReportFailure(std::string_view message) {
  std::string line(message);
  line += "\r\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace handheld
