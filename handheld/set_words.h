#pragma once
// What the commands on backup sets say: a failure's few words for a
// manifest's "!" line or a summary, and the backup's summary.

#include <cstdint>
#include <string>

#include "manifest.h"
#include "pc_role.h"

namespace handheld {

// "not found on the handheld", "handheld not responding", ...
std::string ResultWords(const protocol::Result& result);
// "SET: 20 files, 18 backed up (5000 bytes), 2 not: ...; the set is
// complete", CR LF ended.
std::string BackupSummary(const std::string& set, std::uint64_t bytes, const backup::Manifest& manifest);
// A line on the standard output.
void SayLine(const std::string& text);

}  // namespace handheld
