#pragma once
// A set's own file checked against its manifest line: opened inside the
// set only (set_folder.h), hashed as it is read, and kept in memory for a
// restore, so that the bytes sent are the very bytes that were checked.

#include <cstdint>
#include <string>

#include "manifest.h"
#include "set_paths.h"

namespace handheld::backup {

enum class SetFileState {
  kIntact,
  kOutside,  // its DOS path is no plain one: it would lead out of the set
  kDamaged,  // missing, not a plain file, or not the size or bytes the manifest says
};

// keep, when given, receives the bytes of an intact file; why says what is wrong otherwise.
SetFileState CheckSetFile(const std::string& set, const ManifestFile& line, std::string* keep, std::string& why);

}  // namespace handheld::backup
