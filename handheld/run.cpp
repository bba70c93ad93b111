/*
 * Keeps the books of a run over a list of names, where the number of outcomes doubles as the index
 * of the next name. StartRun resets the run, then BeginFile and Record alternate while RunGoesOn
 * holds, and EndRun reports and picks the exit code. Each step that changes the state also renews
 * the text an ending signal would print, so that it matches the run at that moment.
 */
#include "run.h"

#include <cstdio>

#include "last_words.h"
#include "safe_write.h"

namespace handheld {

namespace {

// Looking at the last outcome is enough, because RunGoesOn ends the loop as soon as one has failed
// the link.
bool LinkFailed(const Run& run) { return !run.outcomes.empty() && run.outcomes.back().link_failed; }

// What an ending signal would leave to say now. A run of one file says
// nothing, as its command on its own does.
void UpdateLastWords(const Run& run) {
  if (!Several(run)) return;
  GuardEndingSignals();
  // A fetched file put in place on the PC before the signal arrived.
  std::string arrived;
  if (run.in_flight) {
    // Works on a copy with the current file counted as done, which gives the second version of the
    // summary; the run itself stays unchanged.
    Run done = run;
    done.outcomes.push_back({NextName(run), kExitOk, {}, false});
    done.in_flight = false;
    arrived = SummaryLine(done);
  }
  SetLastWords(SummaryLine(run), arrived);
}

std::string FileCount(std::size_t count) { return std::to_string(count) + (count == 1 ? " file" : " files"); }

}  // namespace

bool Several(const Run& run) { return run.names.size() > 1; }

void StartRun(Run& run) {
  run.outcomes.clear();
  run.in_flight = false;
  UpdateLastWords(run);
}

bool RunGoesOn(const Run& run) { return run.outcomes.size() < run.names.size() && !LinkFailed(run); }

// Valid only while a name is left: once every name has its outcome, the index is past the end.
const std::string& NextName(const Run& run) { return run.names[run.outcomes.size()]; }

void BeginFile(Run& run) {
  run.in_flight = true;
  run.answers.several = Several(run);
  UpdateLastWords(run);
}

void Record(Run& run, FileOutcome outcome) {
  run.in_flight = false;
  run.outcomes.push_back(std::move(outcome));
  UpdateLastWords(run);
}

// With one outcome recorded, A, *.TXT, B and the matches X, Y become A, X, Y, B, and X is next. A
// next name must exist, and names must not be run.names itself, which is modified here.
void ReplaceNext(Run& run, const std::vector<std::string>& names) {
  auto at = run.names.begin() + static_cast<std::ptrdiff_t>(run.outcomes.size());
  at = run.names.erase(at);
  run.names.insert(at, names.begin(), names.end());
  run.in_flight = false;
  run.answers.several = Several(run);
  UpdateLastWords(run);
}

std::string SummaryLine(const Run& run) {
  std::size_t done = 0;
  std::string failures;
  auto add = [&failures](const std::string& name, const std::string& reason) {
    failures += (failures.empty() ? "" : "; ") + name + " " + reason;
  };
  for (const FileOutcome& outcome : run.outcomes) {
    if (outcome.ok()) {
      ++done;
    } else {
      add(outcome.name, outcome.reason);
    }
  }
  for (std::size_t i = run.outcomes.size(); i < run.names.size(); ++i) {
    add(run.names[i], i == run.outcomes.size() && run.in_flight ? "was interrupted" : "was not tried");
  }
  // Counts failed, interrupted and untried files together: 5 names with 3 done give "2 not",
  // followed by each one's reason.
  std::size_t not_done = run.names.size() - done;
  std::string line = FileCount(run.names.size()) + ": " + std::to_string(done) + " " + run.done_word;
  if (not_done > 0) line += ", " + std::to_string(not_done) + " not: " + failures;
  return line + "\r\n";
}

int EndRun(Run& run) {
  // Cleared first, as the summary is printed below and a signal should not say it again.
  SetLastWords({});
  if (LinkFailed(run) && run.outcomes.size() < run.names.size()) {
    std::string rest;
    for (std::size_t i = run.outcomes.size(); i < run.names.size(); ++i) {
      rest += (rest.empty() ? "" : ", ") + run.names[i];
    }
    ReportFailure(run.outcomes.back().broken_off ? "Not tried, as the handheld is still inside the broken-off transfer: " + rest
                                                 : "Not tried, as the link to the handheld failed: " + rest);
  }
  if (Several(run)) {
    std::string line = SummaryLine(run);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
  }
  // Goes by the order of the run, so an earlier file's failure decides the exit code even when the
  // link failed later.
  for (const FileOutcome& outcome : run.outcomes) {
    if (!outcome.ok()) return outcome.exit_code;
  }
  return kExitOk;
}

}  // namespace handheld
