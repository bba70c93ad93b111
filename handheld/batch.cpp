/*
 * Sends or fetches a list of names one after another, keeping the state in a Run that both loops
 * ask whether to go on. The outcomes recorded there mark how far the run has come, and EndRun
 * turns them into the returned exit code. A fetched name with a wildcard is first swapped for its
 * matches.
 */
#include "batch.h"

#include "run.h"

namespace handheld {

namespace {

bool IsPattern(const std::string& name) { return name.find_first_of("*?") != std::string::npos; }

// A pattern's matches take its place in the run; one that matches nothing
// is a file not found.
void ExpandPattern(Run& run, const std::string& mask) {
  std::string pattern;
  std::vector<std::string> matches;
  FileOutcome listed = ListMatches(run.handheld, run.settings, mask, pattern, matches);
  if (!listed.ok()) {
    Record(run, listed);
  } else if (matches.empty()) {
    ReportFailure("no file matches " + pattern);
    Record(run, FailedWith(pattern, kExitNotFound, "matches no file"));
  } else {
    // No outcome is recorded here: the loop in FetchFiles comes round again and takes the matches
    // as its next names.
    ReplaceNext(run, matches);
  }
}

}  // namespace

int SendFiles(Handheld& handheld, const Settings& settings, const std::vector<SendRequest>& requests) {
  Run run{handheld, settings, "sent", {}, {}, {}, false};
  for (const SendRequest& request : requests) run.names.push_back(request.pc_file);
  StartRun(run);
  while (RunGoesOn(run)) {
    // The number of outcomes is the index of the next request, so requests and run.names must keep
    // the same order.
    const SendRequest& request = requests[run.outcomes.size()];
    BeginFile(run);
    Record(run, SendPcFile(handheld, settings, settings.text, request, run.answers));
  }
  return EndRun(run);
}

int FetchFiles(Handheld& handheld, const Settings& settings, const std::vector<std::string>& names) {
  Run run{handheld, settings, "received", names, {}, {}, false};
  StartRun(run);
  while (RunGoesOn(run)) {
    std::string name = NextName(run);
    BeginFile(run);
    if (IsPattern(name)) {
      ExpandPattern(run, name);
    } else {
      Record(run, FetchHandheldFile(handheld, settings, settings.text, name, run.answers));
    }
  }
  return EndRun(run);
}

}  // namespace handheld
