#include "exit_codes.h"

#include <cstdio>
#include <string>

namespace handheld {

void ReportFailure(std::string_view message) {
  std::string line(message);
  line += "\r\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace handheld
