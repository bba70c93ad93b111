#pragma once
// "NAME exists. Overwrite (Y/N)?": asked on the terminal, one key, when
// there is one; without a terminal the answer is FT_OVERWRITE's. In a run
// of several files the question is "(Y/N/A)?", A being yes for this file
// and every later one of the run.

#include <string>

namespace handheld {

// What a run of several files has been answered so far.
struct OverwriteAnswers {
  bool several = false;  // the run has more than one file: A is offered
  bool all = false;      // A was pressed: every later file is overwritten unasked
};

bool AskOverwrite(const std::string& name, bool answer_without_terminal);
bool AskOverwrite(const std::string& name, bool answer_without_terminal, OverwriteAnswers& answers);

}  // namespace handheld
