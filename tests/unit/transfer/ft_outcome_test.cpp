// What a run of FT came to, the reason shown for a name that was not
// transferred, and the count line after the batch.

#include "ft_outcome.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "not_transferred.h"

using namespace transfer;

namespace {

// A run is judged on several signs at once, so the rows pin which one wins: a failed load or a
// stop by the user is named ahead of an unfinished last line, while a line FT did finish outranks
// the signal and the stop. Exit code 8 has an outcome of its own, apart from the other failures.
TEST(JudgeFtRun, TheEndAndTheLastLineGiveTheOutcomeAndTheReason) {
  struct Case {
    const char* what;
    // By position: the DOS error of the load (0 when FT ran), whether the user stopped it, the
    // exit code, the last line, and whether that line was finished. Rows that leave the last one
    // out expect the answer for an unfinished line.
    FtRunEnd end;
    FtOutcome outcome;
    std::string reason;
  };
  // Codes above 128 are read as 128 plus a signal: 130 is signal 2, Ctrl-C, and 143 gives 143 -
  // 128 = 15. 200 would be signal 72, which does not exist, so it stays an exit code. Exit code 1
  // means FT was not found only together with the interpreter's own message.
  const Case cases[] = {
      {"done", {0, false, 0, "Sent A.TXT"}, FtOutcome::kDone, ""},
      {"a failure says FT's last line", {0, false, 7, "BIG.BIN not stored: the disk is full"}, FtOutcome::kFailed,
       "BIG.BIN not stored: the disk is full"},
      {"a refused overwrite", {0, false, 8, "A.TXT exists: not overwritten"}, FtOutcome::kNotReplaced,
       "not replaced"},
      {"a failure without a word", {0, false, 3, ""}, FtOutcome::kFailed, "FT ended with exit code 3"},
      // A signal leaves the line FT showed before it (its progress, the
      // terminal's echo of the key), which says nothing of why.
      {"interrupted", {0, false, 130, ""}, FtOutcome::kFailed, "interrupted with Ctrl-C"},
      {"interrupted in the middle of its progress", {0, false, 130, "Receiving A.TXT  40%^C"}, FtOutcome::kFailed,
       "interrupted with Ctrl-C"},
      {"ended by another signal", {0, false, 143, "Sending A.TXT  10%"}, FtOutcome::kFailed,
       "FT ended by signal 15"},
      {"an exit code above the signals' is FT's own", {0, false, 200, ""}, FtOutcome::kFailed,
       "FT ended with exit code 200"},
      {"stopped by the user", {0, true, 130, "Receiving A.TXT  40%"}, FtOutcome::kFailed,
       "stopped with Ctrl-Break"},
      // The words FT finished after it was asked to stop are its reason.
      {"interrupted, with FT's last words", {0, false, 130, "A.TXT not transferred: restart it", true},
       FtOutcome::kFailed, "A.TXT not transferred: restart it"},
      {"ended by SIGTERM, with FT's last words", {0, false, 143, "A.TXT not transferred: restart it", true},
       FtOutcome::kFailed, "A.TXT not transferred: restart it"},
      {"stopped by the user, with FT's last words", {0, true, 130, "A.TXT not transferred: restart it", true},
       FtOutcome::kFailed, "A.TXT not transferred: restart it"},
      {"stopped by the user, a finished line of nothing", {0, true, 130, "", true}, FtOutcome::kFailed,
       "stopped with Ctrl-Break"},
      {"nothing answers to FT", {0, false, 1, "Bad command or file name"}, FtOutcome::kFailed,
       "FT not found: put ft on PATH or beside quorvel"},
      {"FT's own exit code 1 is its own reason", {0, false, 1, "A.TXT: Access denied"}, FtOutcome::kFailed,
       "A.TXT: Access denied"},
      {"the interpreter did not load", {2, false, -1, ""}, FtOutcome::kFailed,
       "the command interpreter could not be run (DOS error 2)"},
  };
  for (const Case& c : cases) {
    FtResult result = JudgeFtRun(c.end);
    EXPECT_EQ(result.outcome, c.outcome) << c.what;
    EXPECT_EQ(result.reason, c.reason) << c.what;
  }
}

// The folders are cut from the name, and a file never tried gets the same form as a failed one.
TEST(NotTransferredLine, IsTheFileNamePartAndTheReason) {
  EXPECT_EQ(NotTransferredLine("C:\\WORK\\BIG.BIN", {FtOutcome::kFailed, "disk full"}), "BIG.BIN: disk full");
  EXPECT_EQ(NotTransferredLine("NOTES.TXT", {FtOutcome::kNotTried, "not tried"}), "NOTES.TXT: not tried");
}

// FT names the file at the start of its message; the line names it once.
TEST(NotTransferredLine, NamesTheFileOnce) {
  // The name is matched without regard to case, but the line keeps the caller's spelling. It is
  // dropped only as a whole word at the start, so BETA.TXTS stays, and a reason that is nothing
  // but the name stays too, or nothing would follow the colon.
  struct Case {
    const char* name;
    const char* reason;
    const char* line;
  } cases[] = {
      {"C:\\WORK\\BETA.TXT", "BETA.TXT not stored: the disk is full", "BETA.TXT: not stored: the disk is full"},
      {"beta.txt", "BETA.TXT exists: not overwritten", "beta.txt: exists: not overwritten"},
      {"BETA.TXT", "BETA.TXT: Access denied", "BETA.TXT: Access denied"},
      {"BETA.TXT", "BETA.TXTS not stored", "BETA.TXT: BETA.TXTS not stored"},
      {"BETA.TXT", "Access denied: C:\\WORK\\BETA.TXT", "BETA.TXT: Access denied: C:\\WORK\\BETA.TXT"},
      {"BETA.TXT", "BETA.TXT", "BETA.TXT: BETA.TXT"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NotTransferredLine(c.name, {FtOutcome::kFailed, c.reason}), c.line) << c.reason;
  }
}

// One real failure is enough to make the line count failures alone: failed, kept, failed gives 2
// of 3. Without one, everything not done is counted: kept, done and two untried give 3 of 4.
TEST(TransferCountLine, CountsOnlyRealFailuresAsFailed) {
  const FtResult done{FtOutcome::kDone, ""};
  const FtResult failed{FtOutcome::kFailed, "why"};
  const FtResult kept{FtOutcome::kNotReplaced, "not replaced"};
  const FtResult untried{FtOutcome::kNotTried, "not tried"};
  struct Case {
    std::vector<FtResult> results;
    // Empty when every file was done, as there is nothing to report.
    std::string line;
  };
  const Case cases[] = {
      {{done, done}, ""},
      {{done, failed, done}, "1 of 3 failed - press any key"},
      {{failed, untried, untried}, "1 of 3 failed - press any key"},
      {{done, kept}, "1 of 2 not transferred - press any key"},
      {{kept, done, untried, untried}, "3 of 4 not transferred - press any key"},
      {{failed, kept, failed}, "2 of 3 failed - press any key"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TransferCountLine(c.results.data(), static_cast<int>(c.results.size())), c.line) << c.line;
  }
}

}  // namespace
