#pragma once
// What the names after FT /T mean:
//   FT /T pcfile                 that file, to FT_DIR under its DOS name
//   FT /T pcfile ... C:\NOTES\   each file into that handheld folder (a last
//                                name ending in a backslash is always one)
//   FT /T pcfile name            the file as name, when name has a drive or
//                                a backslash (C:\DIR\NAME.EXT, C:NAME.EXT),
//                                or is a bare name that names nothing on the PC
//   FT /T pcfile pcfile ...      every other case: each file, in order
// So a shell's glob, which gives only names that exist and none with a
// drive, always means "send these".

#include <string>
#include <vector>

#include "commands.h"

namespace handheld {

struct SendPlan {
  std::vector<SendRequest> requests;  // in the order given
  std::string error;                  // names that cannot be meant (an invalid folder): bad arguments
};

SendPlan PlanSends(const std::vector<std::string>& names);

}  // namespace handheld
