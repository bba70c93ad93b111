#pragma once
// "NAME exists. Overwrite (Y/N)?": asked on the terminal, one key, when
// there is one; without a terminal the answer is FT_OVERWRITE's.

#include <string>

namespace handheld {

bool AskOverwrite(const std::string& name, bool answer_without_terminal);

}  // namespace handheld
