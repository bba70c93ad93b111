#include "send_plan.h"

#include <unistd.h>

#include <cctype>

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

// A drive is a letter and a colon at the start (C:NAME.EXT); a colon
// elsewhere is part of a PC file's name, as a glob may give one.
bool HasDriveOrFolder(const std::string& name) {
  bool drive = name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':';
  return drive || name.find('\\') != std::string::npos;
}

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
