#pragma once
// Copies one host file into a folder through a safe write: a failed or
// interrupted copy leaves the target as it was and nothing half-written,
// and the copy keeps the source's modification time.

#include <string>

#include "progress.h"
#include "write_target.h"

namespace handheld {

// Copies the host file source to target in target_folder, showing the
// progress as it goes. On failure error holds a one-line reason.
bool CopyThroughTemporary(const std::string& source, const std::string& target_folder,
                          const WriteTarget& target, Progress& progress, std::string& error);

}  // namespace handheld
