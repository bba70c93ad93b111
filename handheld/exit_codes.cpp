#include "exit_codes.h"

#include <cstdio>
#include <string>

namespace handheld {

int LinkExitCode(LinkError error, LinkStage stage) {
  switch (error) {
    case LinkError::kTransmission: return kExitTransmission;
    case LinkError::kNotResponding: return kExitNotResponding;
    default: return stage == LinkStage::kOpening ? kExitPortUnavailable : kExitNotResponding;
  }
}

std::string LinkReport(const LinkStatus& status) {
  if (status.error == LinkError::kTransmission) return "Transmission error: " + status.detail;
  return status.detail.empty() ? "handheld not responding" : "handheld not responding: " + status.detail;
}

void ReportFailure(std::string_view message) {
  std::string line(message);
  line += "\r\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace handheld
