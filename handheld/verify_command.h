#pragma once
// ft --verify SET: the set's patterns listed again and each of its files
// fetched again over the run's one link, hashed as the bytes arrive and
// written nowhere, then compared with the manifest: the same, changed
// (size, date or bytes), missing on the handheld, or new there. The set's
// own files are hashed against the manifest too ("damaged in the set").
// Exit 0 only when everything is the same, 11 otherwise (a failed link:
// its own code).

#include <string>

#include "commands.h"
#include "settings.h"

namespace handheld {

int VerifySet(Handheld& handheld, const Settings& settings, const std::string& set);

}  // namespace handheld
