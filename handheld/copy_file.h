#pragma once
// Copies one file into a folder through a temporary file in that folder that
// is renamed into place only when every byte is written, so a failed or
// interrupted copy leaves the target as it was and nothing half-written.

#include <string>

#include "progress.h"

namespace handheld {

// Copies the host file source to target_folder/target_name, showing the
// progress as it goes. On failure error holds a one-line reason.
bool CopyThroughTemporary(const std::string& source, const std::string& target_folder,
                          const std::string& target_name, Progress& progress, std::string& error);

}  // namespace handheld
