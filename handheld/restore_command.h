#pragma once
// ft --restore SET [pattern ...]: every file of the set (or those whose DOS
// path a pattern matches) sent back to its DOS path with its handheld date
// and time, over the run's one link, bytes as they are. A file goes only
// when its copy in the set lies inside the set and has the manifest's
// hash. An existing handheld file is asked about. The exit code is the
// first failure's.

#include <string>
#include <vector>

#include "commands.h"
#include "set_paths.h"
#include "settings.h"

namespace handheld {

int RestoreSet(Handheld& handheld, const Settings& settings, const std::string& set,
               const std::vector<backup::BackupPattern>& patterns);

}  // namespace handheld
