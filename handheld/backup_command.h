#pragma once
// ft --backup FOLDER [pattern ...]: every file that the patterns list on
// the handheld, fetched once each over the run's one link into a new set
// in FOLDER (set_folder.h), laid out by drive and folder, with MANIFEST.txt
// and SHA256SUMS (manifest.h). Bytes are kept exactly as they come. The
// exit code is 0 for a complete set, else the first failure's.

#include <string>
#include <vector>

#include "arguments.h"
#include "commands.h"
#include "set_paths.h"
#include "settings.h"

namespace handheld {

// The patterns from the command line (for a backup C:\*.* when there are
// none, for a restore every file): false, with why, for one that is no
// plain DOS pattern, before anything is listed.
bool SetPatterns(const Command& command, const Settings& settings, std::vector<backup::BackupPattern>& patterns,
                 std::string& error);

int BackupHandheld(Handheld& handheld, const Settings& settings, const std::string& folder,
                   const std::vector<backup::BackupPattern>& patterns);

}  // namespace handheld
