#include "send_plan.h"

#include <unistd.h>

#include "handheld_names.h"
#include "pc_files.h"

namespace handheld {

namespace {

// The name nothing on the PC answers to, judged as the file to send is
// found: as a DOS path, then as the PC's own name. A folder, a device or a
// file that cannot be read are something.
bool NamesNothingOnThePc(const std::string& name) {
  PcFile file;
  int dos_error = 0;
  // A file found open closes with file.
  return FindPcFile(name, file, dos_error) == PcFileFound::kNothing;
}

bool HasDriveOrFolder(const std::string& name) { return name.find_first_of(":\\") != std::string::npos; }

}  // namespace

SendPlan PlanSends(const std::vector<std::string>& names) {
  SendPlan plan;
  if (names.size() == 1) {
    plan.requests.push_back({names[0], {}, {}});
    return plan;
  }
  if (names.size() >= 2 && names.back().ends_with('\\')) {
    const std::string& folder = names.back();
    // The folder is good when a file in it is a name FT /R would fetch.
    if (!FetchableName(folder + "A")) {
      plan.error = "Invalid handheld folder: " + folder;
      return plan;
    }
    for (std::size_t i = 0; i + 1 < names.size(); ++i) plan.requests.push_back({names[i], {}, folder});
    return plan;
  }
  if (names.size() == 2 && (HasDriveOrFolder(names[1]) || NamesNothingOnThePc(names[1]))) {
    plan.requests.push_back({names[0], names[1], {}});
    return plan;
  }
  for (const std::string& name : names) plan.requests.push_back({name, {}, {}});
  return plan;
}

}  // namespace handheld
