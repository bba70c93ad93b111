#pragma once
// A run of one file or several over one link: the port opened, locked and
// synchronised once, every request of the run over that link. Each file
// says its own line as it is done (commands.h); a run of more than one file
// asks "(Y/N/A)?" where a file exists, ends with a summary on the standard
// output ("5 files: 3 sent, 2 not: LETTER.TXT exists and was kept; MEMO.TXT
// is not on the PC"), and stops at the first failure of the link, saying
// what was not tried. An ending signal (Ctrl-C, SIGTERM) in a run of
// several files ends the file in flight as it ends a single one (nothing
// half-written on either side), says the summary with that file
// interrupted and the rest not tried, and ends ft by the signal.
//
// A run of one file says and asks exactly what that file's command says
// and asks on its own.
//
//   Run run{handheld, settings, "sent", names};
//   StartRun(run);
//   while (RunGoesOn(run)) {
//     BeginFile(run);                       // NextName(run) is in flight
//     Record(run, SendPcFile(..., run.answers));
//   }
//   return EndRun(run);

#include <cstddef>
#include <string>
#include <vector>

#include "commands.h"
#include "file_outcome.h"
#include "overwrite_question.h"
#include "settings.h"

namespace handheld {

struct Run {
  Handheld& handheld;
  const Settings& settings;
  std::string done_word;                // what a file done is in the summary: "sent", "received"
  std::vector<std::string> names;       // every file of the run, in order, as the user named it
  std::vector<FileOutcome> outcomes;    // what became of the first names, one each, in order
  OverwriteAnswers answers;             // the overwrite question's answers so far
  bool in_flight = false;               // between BeginFile and Record
};

// A run of more than one file (so far: a pattern may yet grow the run).
bool Several(const Run& run);
void StartRun(Run& run);
// True while a file is left and the link has not failed.
bool RunGoesOn(const Run& run);
// The next file's name: names[outcomes.size()].
const std::string& NextName(const Run& run);
// The next file is under way: an ending signal now counts it interrupted.
void BeginFile(Run& run);
// What became of the next file.
void Record(Run& run, FileOutcome outcome);
// Puts names in place of the next file's name (a pattern's matches); none
// takes it out of the run.
void ReplaceNext(Run& run, const std::vector<std::string>& names);
// Says the files not tried after a failure of the link, and the summary of
// a run of several files; answers the exit code of the first file that
// failed, 0 when none did.
int EndRun(Run& run);

// The summary line, CR LF ended, with the file in flight (when there is one)
// interrupted and every file after it not tried.
std::string SummaryLine(const Run& run);

}  // namespace handheld
