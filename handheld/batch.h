#pragma once
// FT /T and FT /R with one name or several, each a run over the one link
// (run.h).

#include <string>
#include <vector>

#include "commands.h"
#include "settings.h"

namespace handheld {

// FT /T: each request in order (send_plan.h judges the names).
int SendFiles(Handheld& handheld, const Settings& settings, const std::vector<SendRequest>& requests);
// FT /R: each name in order; a name with '*' or '?' is listed on the
// handheld first and each match fetched in the listing's order, and one
// that matches nothing is said so (exit code 5).
int FetchFiles(Handheld& handheld, const Settings& settings, const std::vector<std::string>& names);

}  // namespace handheld
