#pragma once
// What the commands on backup sets say: a failure's few words for a
// manifest's "!" line or a summary, and the backup's summary.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "manifest.h"
#include "pc_role.h"

namespace handheld {

// "not found on the handheld", "handheld not responding", ...
std::string ResultWords(const protocol::Result& result);
// "SET: 20 files, 18 backed up (5000 bytes), 2 not: ...; the set is
// complete", CR LF ended.
std::string BackupSummary(const std::string& set, std::uint64_t bytes, const backup::Manifest& manifest);
// "SET: 9 files: 6 sent, 0 kept, 3 refused": how many files of each kind,
// in order, the first `always` kinds whatever their count and the others
// only when there are some; no line end. The summary of a restore and of a
// verify.
std::string CountsSummary(const std::string& set, std::size_t files, std::span<const std::size_t> counts,
                          std::span<const char* const> words, std::size_t always);
// A line on the standard output.
void SayLine(const std::string& text);

}  // namespace handheld
